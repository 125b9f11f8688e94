/*
 * Tells the registry how to load the collider types and Rigidbody from JSON. Collider fields go
 * through getter and setter pairs, and the center and trigger fields common to the three collider
 * types are added in one helper. Rigidbody fields are bound straight to the members.
 */
#include "runtime/physics/physics_registration.hpp"

#include "runtime/physics/collider.hpp"

namespace rt {

namespace {

// A shape's field is loaded over a copy of what it holds, then set, so the physics world hears of it.
template <class T, class V, class Owner>
auto through_setter(V (Owner::*get)() const, void (Owner::*set)(V)) {
    // T is the concrete collider and Owner may be its base, so accessors of Collider serve each
    // derived type.
    return [get, set](T& collider, const nlohmann::json& j, LoadContext& ctx) {
        V value = (collider.*get)();
        load_value(value, j, ctx);
        (collider.*set)(value);
    };
}

template <class T>
TypeBuilder<T> add_collider_type(Registry& reg, const char* name) {
    return std::move(
        reg.add<T>(name)
            .field_fn("center", through_setter<T>(&Collider::center, &Collider::set_center))
            .field_fn("is_trigger", through_setter<T>(&Collider::is_trigger, &Collider::set_trigger)));
}

}  // namespace

void register_physics_types(Registry& reg) {
    add_collider_type<BoxCollider>(reg, "BoxCollider")
        .field_fn("size", through_setter<BoxCollider>(&BoxCollider::size, &BoxCollider::set_size));
    add_collider_type<SphereCollider>(reg, "SphereCollider")
        .field_fn("radius",
                  through_setter<SphereCollider>(&SphereCollider::radius, &SphereCollider::set_radius));
    add_collider_type<CapsuleCollider>(reg, "CapsuleCollider")
        .field_fn("radius",
                  through_setter<CapsuleCollider>(&CapsuleCollider::radius, &CapsuleCollider::set_radius))
        .field_fn("height",
                  through_setter<CapsuleCollider>(&CapsuleCollider::height, &CapsuleCollider::set_height));
    // No setter is needed here: sync_bodies() reads both fields afresh on every step.
    reg.add<Rigidbody>("Rigidbody")
        .field("is_kinematic", &Rigidbody::is_kinematic)
        .field("velocity", &Rigidbody::velocity);
}

}  // namespace rt
