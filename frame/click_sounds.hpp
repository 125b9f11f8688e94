// Every button under its object sounds when clicked: one component on the canvas instead of a listener
// per button. Buttons are looked up once, before the first frame (inactive ones included).
// Content: "ClickSounds" {sound: the SoundManager entry to play, "click" unless given}.
#pragma once

#include <string>

#include "frame/contract.hpp"
#include "runtime/core/component.hpp"

namespace QelTemplate {

class ClickSounds : public rt::Component {
  public:
    std::string sound{contract::sounds::click};
    void start() override;
};

}  // namespace QelTemplate
