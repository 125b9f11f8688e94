#include "runtime/nav/nav_scene.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

#include "runtime/core/world.hpp"
#include "runtime/nav/nav_agent.hpp"
#include "runtime/nav/nav_walkable.hpp"
#include "runtime/physics/collider.hpp"

namespace rt {

namespace {

float horizontal_scale(const Object& o) {
    const glm::vec3 s = glm::abs(o.lossy_scale());
    return std::max(s.x, s.z);
}

// Every alive, active object in hierarchy order, with whether an enabled Rigidbody moves it (on it or an
// ancestor: such colliders move, so they block nothing). Activity is read from the active flags rather than
// from the world's bookkeeping, so that trees not yet attached read as they will once they are.
void each_active(const Object& o, bool moved, const std::function<void(const Object&, bool)>& fn) {
    if (!o.alive() || !o.active_self()) return;
    for (auto& c : o.components())
        if (auto* body = dynamic_cast<const Rigidbody*>(c.get()); body && body->alive() && body->enabled())
            moved = true;
    fn(o, moved);
    for (auto& ch : o.children()) each_active(*ch, moved, fn);
}

bool blocks_floor(const Collider& c, bool moved) {
    if (!c.enabled() || c.is_trigger() || moved) return false;
    const Object& o = c.object();
    // A floor's own collider and anything that walks are not obstacles.
    return !o.get_component<NavWalkable>() && !o.get_component_in_parent<NavAgent>(true);
}

}  // namespace

NavGeometry gather_nav_geometry(const World& world) {
    std::vector<const Object*> roots;
    for (auto& r : world.roots()) roots.push_back(r.get());
    return gather_nav_geometry(roots);
}

NavGeometry gather_nav_geometry(const std::vector<const Object*>& roots) {
    NavGeometry g;
    // Floors first, then obstacles, each in hierarchy order.
    for (const Object* r : roots)
        each_active(*r, false, [&](const Object& o, bool) {
            for (const NavWalkable* w : o.get_components<NavWalkable>())
                if (w->enabled()) g.add_floor_box(o.local_to_world(), w->center, w->size);
        });
    for (const Object* r : roots)
        each_active(*r, false, [&](const Object& o, bool moved) {
            for (const Collider* c : o.get_components<Collider>()) {
                if (!blocks_floor(*c, moved)) continue;
                if (auto* box = dynamic_cast<const BoxCollider*>(c)) {
                    g.add_obstacle_box(o.local_to_world(), box->center(), box->size());
                } else {
                    float radius = 0;
                    if (auto* sphere = dynamic_cast<const SphereCollider*>(c)) radius = sphere->radius();
                    if (auto* capsule = dynamic_cast<const CapsuleCollider*>(c)) radius = capsule->radius();
                    const glm::vec3 at = o.transform_point(c->center());
                    g.add_obstacle_circle({at.x, at.z}, radius * horizontal_scale(o));
                }
            }
        });
    return g;
}

}  // namespace rt
