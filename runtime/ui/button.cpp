/*
 * Keeps code listeners under ids and turns a click into calls, provided neither the button's own
 * flag nor a fade group blocks it.
 */
#include "runtime/ui/button.hpp"

#include <algorithm>

#include "runtime/core/object.hpp"
#include "runtime/core/world.hpp"
#include "runtime/reflect/registry.hpp"
#include "runtime/ui/fade_group.hpp"

namespace rt {

std::uint64_t Button::add_listener(std::function<void()> fn) {
    // Ids count up from 1 without reuse, so a stale id removes nothing.
    const std::uint64_t id = next_id_++;
    listeners_.push_back({id, std::move(fn)});
    return id;
}

void Button::remove_listener(std::uint64_t id) {
    std::erase_if(listeners_, [id](const CodeListener& l) { return l.id == id; });
}

bool Button::is_interactable() const {
    return interactable && group_state(object()).interactable;
}

bool Button::click() {
    if (!alive() || !is_interactable()) return false;
    // Copies: a listener may add or remove listeners, or destroy this button.
    const auto code = listeners_;
    World& w = world();
    call_bound_methods(w, on_click, "on_click");
    // A listener removed during this click still runs; one added waits for the next.
    for (const auto& l : code) w.guarded(*this, "on_click listener", [&] { l.fn(); });
    return true;
}

}  // namespace rt
