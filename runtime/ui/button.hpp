// A button: clicks (press and release on it) call its listeners while it is interactable, its own flag and
// every fade group above it. Listeners bound in content call a method registered by name on a component of
// the target object, resolved at load; code listeners are plain functions. Content listeners run first,
// each guarded as its component's callback, so one failing listener does not stop the others.
// Content: "Button" {on_click: [{"target": "@id", "method": "Name"}], interactable}.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/core/component.hpp"
#include "runtime/core/ref.hpp"
#include "runtime/reflect/bound_methods.hpp"
#include "runtime/ui/pointer.hpp"

namespace rt {

class Button : public Component, public PointerHandler {
  public:
    bool interactable = true;
    std::vector<BoundMethod> on_click;

    // Code listeners; the id removes one.
    std::uint64_t add_listener(std::function<void()> fn);
    void remove_listener(std::uint64_t id);
    void remove_all_listeners() { listeners_.clear(); }
    std::size_t listener_count() const { return listeners_.size() + on_click.size(); }

    // Interactable itself and under its fade groups.
    bool is_interactable() const;
    // Held down by the pointer right now (for the renderer's pressed tint).
    bool is_pressed() const { return pressed_; }
    // Calls every listener if interactable; returns whether it did.
    bool click();

    void on_pointer_down(const PointerEventData&) override { pressed_ = true; }
    void on_pointer_up(const PointerEventData&) override { pressed_ = false; }
    void on_pointer_click(const PointerEventData&) override { click(); }
    void on_disable() override { pressed_ = false; }

  private:
    struct CodeListener {
        std::uint64_t id;
        std::function<void()> fn;
    };
    std::vector<CodeListener> listeners_;
    std::uint64_t next_id_ = 1;
    bool pressed_ = false;
};

}  // namespace rt
