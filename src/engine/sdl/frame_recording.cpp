/*
 * Keeps a frame's draw calls as data so that it can be drawn later, or not at all. Begin, AddImage
 * and AddText fill one recording, End swaps it with the finished one, and DrawFinished replays
 * that onto a FrameTarget at most once per End.
 */
#include "engine/sdl/frame_recording.h"

#include <utility>

namespace engine::sdl {

void FrameRecording::Begin(Color clear) {
    building_.clear = clear;
    building_.count = 0;
}

FrameRecording::Command& FrameRecording::Next() {
    // Slots past count still hold commands of earlier frames, so a caller has to overwrite
    // whatever the replay reads.
    if (building_.count == building_.commands.size()) building_.commands.emplace_back();
    return building_.commands[building_.count++];
}

void FrameRecording::AddImage(const ImageDraw& draw) {
    Command& c = Next();
    c.isText = false;
    c.image = draw;
    c.hasSprite = draw.sprite != nullptr;
    if (draw.sprite) {
        c.sprite = *draw.sprite;
    } else {
        // A reused slot could otherwise keep an older frame's texture alive.
        c.sprite.texture.reset();
    }
}

void FrameRecording::AddText(const TextDraw& draw, std::string fontPath) {
    Command& c = Next();
    c.isText = true;
    c.text = draw;
    // The caller's font may be gone by the replay, which makes its own from fontPath.
    c.text.font = nullptr;
    c.fontPath = std::move(fontPath);
}

void FrameRecording::End() {
    std::swap(building_, finished_);
    finished_.valid = true;
    finished_.drawn = false;
}

void FrameRecording::DrawFinished(FrameTarget& target) {
    if (finished_.drawn) return;
    target.BeginNow(finished_.clear);
    for (std::size_t i = 0; i < finished_.count; ++i) {
        const Command& c = finished_.commands[i];
        if (c.isText) {
            const Font font(c.fontPath);
            TextDraw t = c.text;
            t.font = &font;
            target.TextNow(t);
        } else {
            ImageDraw d = c.image;
            d.sprite = c.hasSprite ? &c.sprite : nullptr;
            target.ImageNow(d);
        }
    }
    target.EndNow();
    finished_.drawn = true;
}

}  // namespace engine::sdl
