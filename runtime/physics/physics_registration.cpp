#include "runtime/physics/physics_registration.hpp"

#include "runtime/physics/collider.hpp"

namespace rt {

namespace {

template <class T>
TypeBuilder<T> add_collider_type(Registry& reg, const char* name) {
    return std::move(reg.add<T>(name).field("center", &T::center).field("is_trigger", &T::is_trigger));
}

}  // namespace

void register_physics_types(Registry& reg) {
    add_collider_type<BoxCollider>(reg, "BoxCollider").field("size", &BoxCollider::size);
    add_collider_type<SphereCollider>(reg, "SphereCollider").field("radius", &SphereCollider::radius);
    add_collider_type<CapsuleCollider>(reg, "CapsuleCollider")
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height);
    reg.add<Rigidbody>("Rigidbody")
        .field("is_kinematic", &Rigidbody::is_kinematic)
        .field("velocity", &Rigidbody::velocity);
}

}  // namespace rt
