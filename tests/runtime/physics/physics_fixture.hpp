// A world with helpers that build colliders and bodies in code, and a component that writes every trigger
// callback it hears into a journal, as "<own object>:<enter|stay|exit>:<other object>".
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "runtime/physics/collider.hpp"
#include "runtime/physics/physics_world.hpp"
#include "tests/support/world_fixture.hpp"

namespace physics_tests {

using Strings = std::vector<std::string>;

class TriggerLog : public rt::Component {
  public:
    TriggerLog(Strings& journal) : journal_(journal) {}
    void on_trigger_enter(rt::Collider& other) override { note("enter", other); }
    void on_trigger_stay(rt::Collider& other) override { note("stay", other); }
    void on_trigger_exit(rt::Collider& other) override { note("exit", other); }

    std::function<void(const std::string& what, rt::Collider& other)> also;  // runs after the note

  private:
    void note(const char* what, rt::Collider& other) {
        journal_.push_back(object().name + ":" + what + ":" + other.object().name);
        if (also) also(what, other);
    }
    Strings& journal_;
};

class PhysicsTest : public testing_support::WorldTest {
  protected:
    rt::PhysicsWorld& physics() { return world->service<rt::PhysicsWorld>(); }

    // One frame of exactly one physics step.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) world->step_frame(rt::Time::fixed_step);
    }
    Strings take() { return std::exchange(journal, {}); }

    rt::Object& object(const std::string& name, glm::vec2 xz, bool logged = true) {
        rt::Object& o = world->create_object(name);
        o.set_position({xz.x, 0.0f, xz.y});
        if (logged) o.add_component<TriggerLog>(journal);
        return o;
    }
    // A box volume or wall without a body.
    rt::BoxCollider& box(const std::string& name, glm::vec2 xz, glm::vec2 size, bool trigger) {
        auto& c = object(name, xz).add_component<rt::BoxCollider>();
        c.set_size({size.x, 1.0f, size.y});
        c.set_trigger(trigger);
        return c;
    }
    // A round body (capsule) of radius 0.5.
    rt::Rigidbody& body(const std::string& name, glm::vec2 xz, bool kinematic, bool trigger = false) {
        rt::Object& o = object(name, xz);
        auto& c = o.add_component<rt::CapsuleCollider>();
        c.set_trigger(trigger);
        auto& rb = o.add_component<rt::Rigidbody>();
        rb.is_kinematic = kinematic;
        return rb;
    }
    static glm::vec2 xz(const rt::Object& o) { return {o.position().x, o.position().z}; }

    Strings journal;
};

}  // namespace physics_tests
