#include "runtime/nav/nav_scene.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/core/world.hpp"
#include "runtime/nav/nav_agent.hpp"
#include "runtime/nav/nav_walkable.hpp"
#include "runtime/physics/collider.hpp"

namespace rt {

namespace {

bool blocks_floor(const Collider& c) {
    if (!c.enabled() || c.is_trigger || c.attached_body()) return false;
    const Object& o = c.object();
    // A floor's own collider and anything that walks are not obstacles.
    return !o.get_component<NavWalkable>() && !o.get_component_in_parent<NavAgent>(true);
}

float horizontal_scale(const Object& o) {
    const glm::vec3 s = glm::abs(o.lossy_scale());
    return std::max(s.x, s.z);
}

}  // namespace

NavGeometry gather_nav_geometry(const World& world) {
    NavGeometry g;
    for (const NavWalkable* w : world.find_components<NavWalkable>())
        if (w->enabled()) g.add_floor_box(w->object().local_to_world(), w->center, w->size);
    for (const Collider* c : world.find_components<Collider>()) {
        if (!blocks_floor(*c)) continue;
        const Object& o = c->object();
        if (auto* box = dynamic_cast<const BoxCollider*>(c)) {
            g.add_obstacle_box(o.local_to_world(), box->center, box->size);
        } else {
            float radius = 0;
            if (auto* sphere = dynamic_cast<const SphereCollider*>(c)) radius = sphere->radius;
            if (auto* capsule = dynamic_cast<const CapsuleCollider*>(c)) radius = capsule->radius;
            const glm::vec3 at = o.transform_point(c->center);
            g.add_obstacle_circle({at.x, at.z}, radius * horizontal_scale(o));
        }
    }
    return g;
}

}  // namespace rt
