/*
 * Holds the screen size and safe area that interface code reads through one current screen, and
 * parses a safe area from text. Screens nest: a new one becomes current and remembers the one
 * before it, so they must be destroyed in reverse order of creation. The area is stored as given
 * and fitted to the size only when read.
 */
#include "engine/ui/screen.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "engine/errors.h"
#include "engine/scene.h"

namespace engine {

namespace {
Screen* g_screen = nullptr;
}

std::optional<ScreenArea> ParseScreenArea(std::string_view text) {
    float values[4];
    std::size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        // The fourth field takes all the remaining text, so "1,2,3,4,5" leaves "4,5" there and
        // fails the used check below.
        const std::size_t comma = i < 3 ? text.find(',', start) : text.size();
        if (comma == std::string_view::npos) return std::nullopt;
        std::string part(text.substr(start, comma - start));
        part.erase(0, part.find_first_not_of(' '));
        part.erase(part.find_last_not_of(' ') + 1);
        if (part.empty()) return std::nullopt;
        try {
            std::size_t used = 0;
            values[i] = std::stof(part, &used);
            if (used != part.size()) return std::nullopt;
        } catch (const std::exception&) {
            return std::nullopt;
        }
        // stof also accepts "inf" and "nan", which the finite test turns away.
        if (!std::isfinite(values[i]) || values[i] < 0) return std::nullopt;
        start = comma + 1;
    }
    if (values[2] <= 0 || values[3] <= 0) return std::nullopt;
    return ScreenArea{values[0], values[1], values[2], values[3]};
}

Screen::Screen(int width, int height) : previous_(g_screen) {
    SetSize(width, height);
    g_screen = this;
}

Screen::~Screen() {
    if (g_screen == this) g_screen = previous_;
}

Screen& Screen::Current() {
    if (!g_screen) throw NullReferenceError("No screen is set up");
    return *g_screen;
}

Screen* Screen::TryCurrent() {
    return g_screen;
}

void Screen::SetSize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

void Screen::SetSafeArea(std::optional<ScreenArea> area) {
    safeArea_ = area;
    MarkDrawChanged();  // what fits itself to it lays out again
}

ScreenArea Screen::SafeArea() const {
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    if (!safeArea_) return {0, 0, w, h};
    ScreenArea a = *safeArea_;
    a.x = std::clamp(a.x, 0.0f, w);
    a.y = std::clamp(a.y, 0.0f, h);
    // The size may only fill what is left past the origin: 1080 wide with x at 100 leaves 980.
    a.width = std::clamp(a.width, 0.0f, w - a.x);
    a.height = std::clamp(a.height, 0.0f, h - a.y);
    return a;
}

}  // namespace engine
