// A world with the animator type registered, a test graph, and an animated object loaded from a scene.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "runtime/anim/anim_registration.hpp"
#include "runtime/anim/anim_service.hpp"
#include "runtime/anim/animator.hpp"
#include "runtime/reflect/registry.hpp"
#include "tests/support/world_fixture.hpp"

namespace anim_tests {

// idle <-> walk on the bool Walk; Cheer from any state (a one-shot clip of 1 s, back to idle when done);
// Jump only from walk; Wave from any state without restarting itself.
inline const char* test_graph = R"({
  "parameters": {"Walk": "bool", "Cheer": "trigger", "Jump": "trigger", "Wave": "trigger"},
  "states": [
    {"name": "idle", "clip": "idle"},
    {"name": "walk", "clip": "walk"},
    {"name": "cheer", "clip": "cheer"},
    {"name": "jump", "clip": "cheer", "speed": 2},
    {"name": "wave", "clip": "idle"}
  ],
  "transitions": [
    {"from": "*", "to": "cheer", "when": {"Cheer": true}},
    {"from": "*", "to": "wave", "when": {"Wave": true}},
    {"from": "idle", "to": "walk", "when": {"Walk": true}},
    {"from": "walk", "to": "idle", "when": {"Walk": false}},
    {"from": "walk", "to": "jump", "when": {"Jump": true}},
    {"from": "cheer", "to": "idle", "exit_time": 1.0, "duration": 0.5},
    {"from": "jump", "to": "walk", "exit_time": 1.0}
  ]
})";

class AnimTest : public testing_support::WorldTest {
  protected:
    static constexpr double step = 0.125;

    void SetUp() override {
        rt::register_anim_types(rt::registry());
        world->set_build_scenes({"main"});
        write_content("anims/Test", test_graph);
    }
    // Loads a scene with one object "Hero" carrying an animator with these extra fields.
    rt::Animator& load_hero(const std::string& fields = "") {
        write_content("scenes/main", R"({"objects": [{"name": "Hero", "components": [
            {"type": "Animator", "graph": "anims/Test")" +
                                         fields + "}]}]}");
        world->load_scene(0);
        return *world->find("Hero")->get_component<rt::Animator>();
    }
    void advance(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += step) world->step_frame(step);
    }
    rt::AnimService& service() { return world->service<rt::AnimService>(); }
};

}  // namespace anim_tests
