// A tutorial zone on the floor: advances the counter once and shows the next hint.
#pragma once

#include "runtime/core/component.hpp"
#include "runtime/core/object.hpp"

class tutorial1 : public rt::Component {
  public:
    rt::Ref<rt::Object> tutorial2;
    rt::Ref<rt::Object> tutorial3;
    rt::Ref<rt::Object> tutorial4;
    rt::Ref<rt::Object> tutorialManager;
    rt::Ref<rt::Object> tutorialCanvas;
};
