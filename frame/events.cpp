/*
 * Stores code listeners under increasing ids and, on invoke, calls content-bound methods first,
 * then a snapshot of the code listeners. A listener added or removed meanwhile changes only later
 * invocations.
 */
#include "frame/events.hpp"

#include <algorithm>

#include "runtime/core/world.hpp"

namespace QelTemplate {

std::uint64_t EventListeners::add(std::function<void(bool)> fn) {
    // Ids start at 1 and are not reused after removal.
    const std::uint64_t id = next_id_++;
    listeners_.push_back({id, std::move(fn)});
    return id;
}

void EventListeners::remove(std::uint64_t id) {
    std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void EventListeners::invoke(rt::Component& owner, bool arg) const {
    // Copies: listeners may add or remove listeners, or reload the scene.
    const auto code = listeners_;
    rt::World& world = owner.world();
    rt::call_bound_methods(world, bound, "event listener");
    for (const auto& l : code) world.guarded(owner, "event listener", [&] { l.fn(arg); });
}

}  // namespace QelTemplate
