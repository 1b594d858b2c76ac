#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/render.h"

namespace engine::sdl {

// What a recorded frame is drawn onto.
class FrameTarget {
  public:
    virtual void BeginNow(Color clear) = 0;
    virtual void ImageNow(const ImageDraw& draw) = 0;
    virtual void TextNow(const TextDraw& draw) = 0;
    virtual void EndNow() = 0;

  protected:
    ~FrameTarget() = default;
};

// Headless on demand: frames are recorded and drawn only when a screenshot asks. The
// command storage is reused from frame to frame.
class FrameRecording {
  public:
    void Begin(Color clear);
    void AddImage(const ImageDraw& draw);
    void AddText(const TextDraw& draw, std::string fontPath);
    // The frame being built becomes the finished one, not drawn yet.
    void End();
    // Draws the finished frame onto `target` unless that was done already.
    void DrawFinished(FrameTarget& target);

  private:
    struct Command {
        bool isText = false;
        ImageDraw image;
        Sprite sprite;  // a copy: the drawing component may be gone by the screenshot
        bool hasSprite = false;
        TextDraw text;
        std::string fontPath;
    };
    struct Recording {
        Color clear;
        std::vector<Command> commands;
        std::size_t count = 0;
        bool valid = false;
        bool drawn = false;
    };
    Command& Next();

    Recording building_, finished_;
};

}  // namespace engine::sdl
