/*
 * Link and share calls for the desktop, built on two replaceable functions. OpenLink passes a url
 * to the opener only after the web link check; ShareText logs the text and passes it to the
 * clipboard function. The default pair goes through SDL, and its opener first looks for xdg-open
 * on PATH, so that a missing program is reported as NoHandler and not as Opened.
 */
#include "platform/desktop/desktop_links.h"

#include <SDL.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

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

// SDL starts the opener in a process of its own and cannot tell whether it was there.
bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    std::size_t start = 0;
    // With <= an empty last entry still gets its turn; an empty entry means the current directory.
    // "/bin::/usr/bin" gives "/bin", "." and "/usr/bin", then start is 15, past the size of 14.
    while (start <= dirs.size()) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string dir = end > start ? dirs.substr(start, end - start) : ".";
        if (::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

LinkOutcome SdlOpen(const std::string& url) {
    if (!OnPath("xdg-open")) {
        engine::Log::Error("Cannot open link '" + url + "': no xdg-open on PATH");
        return LinkOutcome::NoHandler;
    }
    if (SDL_OpenURL(url.c_str()) == 0) return LinkOutcome::Opened;
    engine::Log::Error("Cannot open link '" + url + "': " + SDL_GetError());
    return LinkOutcome::Failed;
}

bool SdlClipboard(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) == 0) return true;
    engine::Log::Error(std::string("Cannot put the shared text on the clipboard: ") +
                       SDL_GetError());
    return false;
}

}  // namespace

DesktopLinks::DesktopLinks() : DesktopLinks(SdlOpen, SdlClipboard) {}

// Both functions must hold a target: they are called unchecked, and an empty std::function throws.
DesktopLinks::DesktopLinks(Opener opener, Clipboard clipboard)
    : opener_(std::move(opener)), clipboard_(std::move(clipboard)) {}

LinkOutcome DesktopLinks::OpenLink(const std::string& url) {
    if (!IsWebLink(url)) {
        engine::Log::Error("Refusing to open '" + url + "': not a web link");
        return LinkOutcome::Failed;
    }
    engine::Log::Info("Opening link " + url);
    return opener_(url);
}

LinkOutcome DesktopLinks::ShareText(const std::string& text) {
    engine::Log::Info("Share: " + text);
    return clipboard_(text) ? LinkOutcome::Copied : LinkOutcome::Failed;
}

}  // namespace platform
