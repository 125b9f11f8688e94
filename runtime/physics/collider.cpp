/*
 * Turns a collider's local sizes and its object's transform into a world-space footprint, and
 * keeps the physics world informed. Enabling registers a collider or body, and disabling or
 * destroying removes it. In between, setters store the new value first and then call changed(),
 * which passes the collider on. Footprints are computed afresh at each call.
 */
#include "runtime/physics/collider.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/core/world.hpp"
#include "runtime/physics/physics_world.hpp"

namespace rt {

namespace {

struct Placement {
    glm::vec3 center;  // world
    glm::vec3 scale;   // lengths of the object's axes in world space
    float angle;
};

Placement place(const Object& object, glm::vec3 local_center) {
    const glm::mat4 m = object.local_to_world();
    // Column lengths lose the sign of a mirrored axis, so scales are never negative.
    return {glm::vec3(m * glm::vec4(local_center, 1.0f)),
            {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))},
            floor_angle(m)};
}

Footprint circle(const Placement& p, float radius, float half_height) {
    Footprint f;
    f.shape = Footprint::Shape::Circle;
    f.center = {p.center.x, p.center.z};
    f.radius = radius;
    f.bottom = p.center.y - half_height;
    f.top = p.center.y + half_height;
    return f;
}

}  // namespace

Rigidbody* Collider::attached_body() const {
    // Starts at the collider's own object, so the nearest active body wins; a disabled one is
    // passed over and the search continues upwards.
    for (const Object* o = &object(); o; o = o->parent())
        for (auto& c : o->components())
            if (auto* body = dynamic_cast<Rigidbody*>(c.get()); body && body->is_active_and_enabled())
                return body;
    return nullptr;
}

void Collider::changed() {
    // Without a registered world, a setter only stores its value.
    if (physics_) physics_->collider_changed(*this);
}
void Collider::set_trigger(bool trigger) {
    is_trigger_ = trigger;
    changed();
}
void Collider::set_center(glm::vec3 center) {
    center_ = center;
    changed();
}
void BoxCollider::set_size(glm::vec3 size) {
    size_ = size;
    changed();
}
void SphereCollider::set_radius(float radius) {
    radius_ = radius;
    changed();
}
void CapsuleCollider::set_radius(float radius) {
    radius_ = radius;
    changed();
}
void CapsuleCollider::set_height(float height) {
    height_ = height;
    changed();
}

void Collider::on_enable() {
    world().service<PhysicsWorld>().add_collider(*this);
}
// find_service: a world shutting down must not create the service again.
void Collider::on_disable() {
    if (auto* physics = world().find_service<PhysicsWorld>()) physics->remove_collider(*this);
}
void Collider::on_destroy() {
    on_disable();
}

Footprint BoxCollider::footprint() const {
    const Placement p = place(object(), center());
    Footprint f;
    f.shape = Footprint::Shape::Box;
    f.center = {p.center.x, p.center.z};
    // Size 2 by 4 with scale 3 on x and 1 on z gives half extents 3 and 2; a negative size counts
    // as positive.
    f.half_extents = 0.5f * glm::abs(glm::vec2(size_.x * p.scale.x, size_.z * p.scale.z));
    f.angle = p.angle;
    const float half_height = 0.5f * std::abs(size_.y) * p.scale.y;
    f.bottom = p.center.y - half_height;
    f.top = p.center.y + half_height;
    return f;
}

Footprint SphereCollider::footprint() const {
    const Placement p = place(object(), center());
    // The largest axis scale wins, so the sphere stays round: radius 0.5 at scale (1, 3, 2)
    // becomes 1.5.
    const float r = std::abs(radius_) * std::max({p.scale.x, p.scale.y, p.scale.z});
    return circle(p, r, r);
}

Footprint CapsuleCollider::footprint() const {
    const Placement p = place(object(), center());
    const float r = std::abs(radius_) * std::max(p.scale.x, p.scale.z);
    // The half height never drops below the radius: at scale 1, radius 0.5 and height 0.6 give
    // 0.5, not 0.3.
    return circle(p, r, std::max(0.5f * std::abs(height_) * p.scale.y, r));
}

void Rigidbody::on_enable() {
    world().service<PhysicsWorld>().add_body(*this);
}
void Rigidbody::on_disable() {
    if (auto* physics = world().find_service<PhysicsWorld>()) physics->remove_body(*this);
}
void Rigidbody::on_destroy() {
    on_disable();
}

}  // namespace rt
