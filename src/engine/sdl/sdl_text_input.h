#pragma once

#include <string>

#include "engine/ui/text_input_host.h"

namespace engine {

// SDL's text input: off until a field takes the focus (SDL starts it at once on a desktop,
// which would send every key press as text), the field's place handed to the input method.
class SdlTextInput : public TextInputHost {
  public:
    SdlTextInput();
    void StartTextInput(const RectF& area) override;
    void StopTextInput() override;
    std::string ClipboardText() override;
};

}  // namespace engine
