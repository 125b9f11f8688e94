// The frame's receiver of screen presses on its own element. Nothing in the game needs it yet: the
// notifications are received and ignored, and the events are never raised.
#pragma once

#include <optional>

#include "frame/events.hpp"
#include "runtime/core/component.hpp"
#include "runtime/core/ref.hpp"
#include "runtime/ui/pointer.hpp"

namespace QelTemplate {

class InputManager : public rt::Component, public rt::PointerHandler {
  public:
    static rt::Ref<InputManager> instance;

    std::optional<rt::PointerEventData> eventData;
    Event onPress{*this};
    Event onRelease{*this};

    void awake() override;
    void on_pointer_down(const rt::PointerEventData&) override {}
    void on_pointer_up(const rt::PointerEventData&) override {}
};

}  // namespace QelTemplate
