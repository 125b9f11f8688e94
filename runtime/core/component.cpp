/*
 * Puts a component's enabled flag into effect and binds its routine and invoke calls to the
 * world's scheduler, passing itself as the owner. Named routines go through the type registry
 * first, and the result joins the same path as a routine passed directly.
 */
#include "runtime/core/component.hpp"

#include <typeinfo>

#include "runtime/core/world.hpp"
#include "runtime/reflect/registry.hpp"
#include "runtime/routines/scheduler.hpp"

namespace rt {

void Component::set_enabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (object_) object_->tell_watcher();
    // The flag above is kept even when this returns, so a component switched while its object is
    // inactive gets its callback once activation reads the flag.
    if (!alive() || !object_ || !object_->attached_ || !object_->active_in_hierarchy_ || !awoken_) return;
    World::DeferDestruction hold(world());
    // Testing enable_sent_ keeps on_enable and on_disable paired.
    if (enabled && !enable_sent_)
        world().enable_component(*this);
    else if (!enabled && enable_sent_)
        world().disable_component(*this);
}

bool Component::is_active_and_enabled() const {
    return alive() && enabled_ && object_ && object_->active_in_hierarchy();
}

std::uint64_t Component::start_routine(Routine routine) { return world().scheduler().start(*this, std::move(routine)); }

std::uint64_t Component::start_routine(std::string_view name) {
    const TypeInfo* info = type_info();
    const RoutineFn* fn = info ? info->find_routine(name) : nullptr;
    // An unregistered type and an unknown name both end here.
    if (!fn)
        throw std::runtime_error("no routine '" + std::string(name) + "' registered on " + type_name() +
                                 " (object '" + object_->name + "')");
    return start_routine((*fn)(*this));
}

void Component::stop_routine(std::uint64_t id) { world().scheduler().stop(id); }
void Component::stop_all_routines() { world().scheduler().stop_all(*this); }

void Component::invoke(std::string_view method, double seconds) {
    world().scheduler().invoke(*this, std::string(method), seconds);
}
void Component::cancel_invoke(std::string_view method) { world().scheduler().cancel_invoke(*this, method); }
bool Component::is_invoking(std::string_view method) const {
    return world().scheduler().is_invoking(*this, method);
}

// Component is polymorphic, so typeid(*this) gives the most derived type, even when called through
// a base reference.
const TypeInfo* Component::type_info() const { return registry().find(typeid(*this)); }

std::string Component::type_name() const {
    const TypeInfo* info = type_info();
    return info ? info->name : typeid(*this).name();
}

}  // namespace rt
