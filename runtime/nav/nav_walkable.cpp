/*
 * Tells the world's NavService whenever a walkable component is enabled.
 */
#include "runtime/nav/nav_walkable.hpp"

#include "runtime/nav/nav_service.hpp"

namespace rt {

void NavWalkable::on_enable() {
    world().service<NavService>().walkable_enabled();
}

}  // namespace rt
