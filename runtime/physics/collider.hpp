// Colliders and rigid bodies on the floor plane (x, z). Objects with colliders and no body are static.
// Box2D does the broad phase and the solid contacts; physics_world.hpp turns its overlaps into the trigger
// callbacks of the components (enter, stay every step, leave).
#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "runtime/core/component.hpp"
#include "runtime/physics/footprint.hpp"

namespace rt {

class Rigidbody;
class PhysicsWorld;

// The shape's fields sit behind setters: the physics world places a shape again only when it heard of a
// change (to these fields, or from its object's watcher), instead of comparing every collider at every step.
class Collider : public Component {
  public:
    bool is_trigger() const { return is_trigger_; }
    void set_trigger(bool trigger);
    glm::vec3 center() const { return center_; }  // in the object's local space
    void set_center(glm::vec3 center);

    // Trigger callbacks pass the other side's collider; the game reads other.object().name and .tag.
    // The body this collider moves with (on its object or an ancestor), or null when static. Only an enabled
    // body on an active object counts.
    Rigidbody* attached_body() const;

    // The collider's shape on the floor in world space, from its object's current transform: a box turns
    // with the object's y rotation, and every size is scaled by the object's scale.
    virtual Footprint footprint() const = 0;
    // The sizes the footprint is made from besides the transform and `center` (box size; radius, height).
    virtual glm::vec4 dimensions() const = 0;
    // The footprint's axis-aligned bound, for queries.
    glm::vec4 world_bounds_xz() const { return footprint().bounds(); }  // (min x, min z, max x, max z)

    // Creation order among colliders (set when first enabled); trigger pairs are reported in this order.
    std::uint64_t creation_order() const { return creation_order_; }

    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

  protected:
    // After a change of a field the shape is made from.
    void changed();

  private:
    friend class PhysicsWorld;
    std::uint64_t creation_order_ = 0;
    bool is_trigger_ = false;
    glm::vec3 center_{0.0f};
    PhysicsWorld* physics_ = nullptr;  // the world it is registered with, if any
};

class BoxCollider : public Collider {
  public:
    glm::vec3 size() const { return size_; }
    void set_size(glm::vec3 size);
    Footprint footprint() const override;
    glm::vec4 dimensions() const override { return glm::vec4(size_, 0.0f); }

  private:
    glm::vec3 size_{1.0f};
};

class SphereCollider : public Collider {
  public:
    float radius() const { return radius_; }
    void set_radius(float radius);
    Footprint footprint() const override;
    glm::vec4 dimensions() const override { return glm::vec4(radius_, 0.0f, 0.0f, 0.0f); }

  private:
    float radius_ = 0.5f;
};

// Upright capsule: a circle of its radius on the floor.
class CapsuleCollider : public Collider {
  public:
    float radius() const { return radius_; }
    void set_radius(float radius);
    float height() const { return height_; }
    void set_height(float height);
    Footprint footprint() const override;
    glm::vec4 dimensions() const override { return glm::vec4(radius_, height_, 0.0f, 0.0f); }

  private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
};

// Moves its object (and the colliders on it and below it) by velocity and solid contacts. A kinematic body
// moves by its velocity and by game code setting its position, and nothing pushes it; it passes through
// static colliders and pushes non-kinematic bodies. Rotation is frozen: the game turns objects itself.
class Rigidbody : public Component {
  public:
    glm::vec3 velocity{0.0f};  // y is held at 0
    // Turning a body kinematic drops the velocity it had (unless the game set a new one meanwhile).
    bool is_kinematic = false;

    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;
};

}  // namespace rt
