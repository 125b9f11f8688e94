// Class-wide `instance` registration. Persistent singletons keep the first registered component for the
// whole run and make later copies (from a reloaded scene) destroy themselves; scene singletons register
// only while no live instance is registered. `instance` is a weak reference, so a destroyed one reads as
// null and the next one registers.
#pragma once

#include "runtime/core/world.hpp"

namespace QelTemplate {

// Call from awake(). Returns false when this component was a duplicate and has destroyed itself: the
// caller must stop and touch nothing more.
template <class T>
bool register_persistent(T& self) {
    if (T::instance) {
        self.world().destroy(self);
        return false;
    }
    T::instance = &self;
    self.world().dont_destroy_on_load(self.object());
    return true;
}

template <class T>
void register_scene_singleton(T& self) {
    if (!T::instance) T::instance = &self;
}

}  // namespace QelTemplate
