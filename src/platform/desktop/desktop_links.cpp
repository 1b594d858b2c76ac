#include "platform/desktop/desktop_links.h"

#include <SDL.h>

#include <cctype>

#include "engine/log.h"

namespace platform {

namespace {

bool IsWebLink(const std::string& url) {
    std::string lower;
    for (char c : url.substr(0, 8))
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    bool web = lower.rfind("https://", 0) == 0 || lower.rfind("http://", 0) == 0;
    // Control characters have no place in a link and could confuse the handler.
    for (char c : url) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    }
    return web;
}

bool SdlOpen(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    engine::Log::Error("Cannot open link '" + url + "': " + SDL_GetError());
    return false;
}

bool SdlClipboard(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) == 0) return true;
    engine::Log::Error(std::string("Cannot put the shared text on the clipboard: ") +
                       SDL_GetError());
    return false;
}

}  // namespace

DesktopLinks::DesktopLinks() : DesktopLinks(SdlOpen, SdlClipboard) {}

DesktopLinks::DesktopLinks(Opener opener, Clipboard clipboard)
    : opener_(std::move(opener)), clipboard_(std::move(clipboard)) {}

void DesktopLinks::OpenLink(const std::string& url) {
    if (!IsWebLink(url)) {
        engine::Log::Error("Refusing to open '" + url + "': not a web link");
        return;
    }
    engine::Log::Info("Opening link " + url);
    opener_(url);
}

void DesktopLinks::ShareText(const std::string& text) {
    engine::Log::Info("Share: " + text);
    clipboard_(text);
}

}  // namespace platform
