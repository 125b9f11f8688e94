// Shared pieces of the frame suites: a world with every type registered and a one-scene build list, and a
// probe component that runs a test's function in its update and records what happened in which frame.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/game_setup.hpp"
#include "runtime/core/world.hpp"
#include "runtime/reflect/registry.hpp"
#include "tests/support/world_fixture.hpp"

namespace frame_tests {

class Probe : public rt::Component {
  public:
    std::function<void(Probe&)> on_update;
    void update() override {
        if (on_update) on_update(*this);
    }
};

class FrameTest : public testing_support::WorldTest {
  protected:
    FrameTest() {
        gymfloor::register_all_types();
        rt::registry().add<Probe>("FrameProbe");
        world->set_build_scenes({"fixture", "other"});
    }

    // Loads content/scenes/fixture.json with these root objects (a JSON array's inside).
    void load_fixture(const std::string& objects) {
        write_content("scenes/fixture", R"({"objects": [)" + objects + "]}");
        world->load_scene(0);
    }

    // "<what>@<frame>" entries, in the order they happened.
    void note(const std::string& what) { events.push_back(what + "@" + std::to_string(world->time().frame)); }

    std::vector<std::string> events;
};

}  // namespace frame_tests
