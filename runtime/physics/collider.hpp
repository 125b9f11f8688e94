// Colliders and rigid bodies on the floor plane (x, z). Objects with colliders and no body are static.
// Box2D does the broad phase and the solid contacts; physics_world.hpp turns its overlaps into the trigger
// callbacks of the components (enter, stay every step, leave).
#pragma once

#include <glm/glm.hpp>

#include "runtime/core/component.hpp"

namespace rt {

class Rigidbody;

class Collider : public Component {
public:
    bool is_trigger = false;
    glm::vec3 center{0.0f};  // in the object's local space

    // Trigger callbacks pass the other side's collider; the game reads other.object().name and .tag.
    // The body this collider moves with (on its object or an ancestor), or null when static.
    Rigidbody* attached_body() const;

    // The collider's footprint on the floor in world space: an axis-aligned bound for queries.
    virtual glm::vec4 world_bounds_xz() const = 0;  // (min x, min z, max x, max z)
};

class BoxCollider : public Collider {
public:
    glm::vec3 size{1.0f};
    glm::vec4 world_bounds_xz() const override;
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    glm::vec4 world_bounds_xz() const override;
};

// Upright capsule: a circle of its radius on the floor.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    glm::vec4 world_bounds_xz() const override;
};

class Rigidbody : public Component {
public:
    glm::vec3 velocity{0.0f};  // y is held at 0
    bool is_kinematic = false;
};

}  // namespace rt
