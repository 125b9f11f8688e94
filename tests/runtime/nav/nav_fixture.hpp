// A world with the navigation and physics types, and scene pieces written as JSON.
#pragma once

#include <string>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "runtime/nav/nav_agent.hpp"
#include "runtime/nav/nav_registration.hpp"
#include "runtime/nav/nav_service.hpp"
#include "runtime/physics/collider.hpp"
#include "runtime/physics/physics_registration.hpp"
#include "tests/support/world_fixture.hpp"

namespace nav_tests {

inline std::string vec(glm::vec3 v) {
    return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
}

// A floor plate of width x depth centred on the origin, its top at y = 0.
inline std::string floor_object(float width, float depth) {
    return R"({"name": "Floor", "components": [{"type": "NavWalkable", "center": [0, -0.05, 0], "size": )" +
           vec({width, 0.1f, depth}) + "}]}";
}

// A static box obstacle standing on the floor.
inline std::string box_object(const std::string& name, glm::vec3 position, glm::vec3 size) {
    return R"({"name": ")" + name + R"(", "position": )" + vec(position) +
           R"(, "components": [{"type": "BoxCollider", "center": [0, 0.5, 0], "size": )" + vec(size) + "}]}";
}

inline std::string agent_object(const std::string& name, glm::vec3 position, const std::string& fields = "") {
    return R"({"name": ")" + name + R"(", "position": )" + vec(position) +
           R"(, "components": [{"type": "NavAgent")" + (fields.empty() ? "" : ", " + fields) + "}]}";
}

class NavTest : public testing_support::WorldTest {
  protected:
    void SetUp() override {
        rt::register_nav_types(rt::registry());
        rt::register_physics_types(rt::registry());
        world->set_build_scenes({"main"});
    }
    // Loads a scene of these objects (a comma-separated list of JSON objects).
    void load(const std::string& objects) {
        write_content("scenes/main", R"({"objects": [)" + objects + "]}");
        world->load_scene(0);
    }
    rt::Object& object(const std::string& name) {
        rt::Object* o = world->find(name);
        if (!o) throw std::runtime_error("no object " + name);
        return *o;
    }
    rt::NavAgent& agent(const std::string& name) { return *object(name).get_component<rt::NavAgent>(); }
    rt::NavService& nav() { return world->service<rt::NavService>(); }

    // Runs frames until `done` holds or `seconds` of game time pass; true when it held.
    template <class Done>
    bool run_until(Done done, double seconds, double dt = 1.0 / 60.0) {
        for (double t = 0; t < seconds; t += dt) {
            world->step_frame(dt);
            if (done()) return true;
        }
        return false;
    }
};

inline float flat_distance(glm::vec3 a, glm::vec3 b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

}  // namespace nav_tests
