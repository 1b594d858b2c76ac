/*
 * Switches SDL's text input on and off for a field and reads the clipboard as a string.
 */
#include "engine/sdl/sdl_text_input.h"

#include <SDL2/SDL.h>

#include <cmath>

namespace engine {

SdlTextInput::SdlTextInput() {
    SDL_StopTextInput();
}

void SdlTextInput::StartTextInput(const RectF& area) {
    SDL_Rect rect{static_cast<int>(std::lround(area.x)), static_cast<int>(std::lround(area.y)),
                  static_cast<int>(std::lround(area.w)), static_cast<int>(std::lround(area.h))};
    SDL_SetTextInputRect(&rect);
    SDL_StartTextInput();
}

void SdlTextInput::StopTextInput() {
    SDL_StopTextInput();
}

std::string SdlTextInput::ClipboardText() {
    char* text = SDL_GetClipboardText();
    if (!text) return {};
    std::string result(text);
    // SDL allocated the text, so SDL frees it, after the copy is made.
    SDL_free(text);
    return result;
}

}  // namespace engine
