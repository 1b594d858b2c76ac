/*
 * Passes title and text to SDL's simple error box with no parent window, and logs SDL's reason
 * when that fails.
 */
#include "engine/sdl/message_box.h"

#include <SDL.h>

#include "engine/log.h"

namespace engine {

bool ShowErrorMessageBox(const std::string& title, const std::string& message) {
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr) ==
        0) {
        return true;
    }
    Log::Error(std::string("Cannot show the message window: ") + SDL_GetError());
    return false;
}

}  // namespace engine
