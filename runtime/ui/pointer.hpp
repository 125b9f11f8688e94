// Press and release notifications. A component that implements PointerHandler receives the presses whose
// topmost hit graphic lies on its object or below it (the nearest such object up the hierarchy).
#pragma once

#include <glm/glm.hpp>

namespace rt {

// Positions are canvas units, origin top left (the space of rt::Input's pointer).
struct PointerEventData {
    glm::vec2 position{0.0f};        // where the pointer is now
    glm::vec2 press_position{0.0f};  // where the press started
};

class PointerHandler {
  public:
    virtual ~PointerHandler() = default;
    virtual void on_pointer_down(const PointerEventData&) {}
    // Every frame while held, to the object that took the press.
    virtual void on_pointer_drag(const PointerEventData&) {}
    // To the object that took the press, wherever the release happens.
    virtual void on_pointer_up(const PointerEventData&) {}
    // After on_pointer_up, when the release hits the same object that took the press.
    virtual void on_pointer_click(const PointerEventData&) {}
};

}  // namespace rt
