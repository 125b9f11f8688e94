// A tutorial zone on the floor: advances the counter once and shows the next hint.
#pragma once

#include "runtime/core/component.hpp"
#include "runtime/core/object.hpp"

class tutorial1 : public rt::Component {
  public:
    rt::Ref<rt::Object> tutorial2;        // shown when this zone brings the counter to 1
    rt::Ref<rt::Object> tutorial3;        // ... to 2
    rt::Ref<rt::Object> tutorial4;        // ... to 3
    rt::Ref<rt::Object> tutorialManager;  // removed with the overlay once the counter reaches 6
    rt::Ref<rt::Object> tutorialCanvas;

    static constexpr int last_level = 6;

    void on_trigger_enter(rt::Collider& other) override;
};
