#pragma once

#include <string>

#include "engine/render.h"

namespace engine {

// The system's side of typing: text input runs only while a text field has the focus (on a
// phone, starting it raises the soft keyboard), and a paste reads the clipboard.
class TextInputHost {
  public:
    virtual ~TextInputHost() = default;
    // `area` (screen pixels) is where the field lies, so an input method's window can sit
    // beside it and a soft keyboard leave it in view.
    virtual void StartTextInput(const RectF& area) = 0;
    virtual void StopTextInput() = 0;
    // The clipboard's text; empty when it holds none.
    virtual std::string ClipboardText() = 0;
};

}  // namespace engine
