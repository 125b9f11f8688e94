// Shared pieces of the frame suites: a world with every type registered and a one-scene build list, and a
// probe component that runs a test's function in its update and records what happened in which frame.
#pragma once

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/setup/game_setup.hpp"
#include "runtime/content/resources.hpp"
#include "runtime/core/world.hpp"
#include "runtime/reflect/registry.hpp"
#include "runtime/store/settings_store.hpp"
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

// The frame's own small scene (tests/frame/fixtures/frame_scene.json): the managers, the four panels,
// the settings control and the UI manager, without the gym.
class FrameScene : public FrameTest {
  protected:
    static nlohmann::json fixture() {
        std::ifstream in(std::string(GYMFLOOR_SOURCE_DIR) + "/tests/frame/fixtures/frame_scene.json");
        return nlohmann::json::parse(in);
    }
    // The first component of `type` on a root object named `object`.
    static nlohmann::json& component(nlohmann::json& scene, const std::string& object,
                                     const std::string& type) {
        for (auto& o : scene["objects"])
            if (o["name"] == object)
                for (auto& c : o["components"])
                    if (c["type"] == type) return c;
        throw std::runtime_error("fixture has no " + type + " on " + object);
    }
    // Adds the sample tutorial after the UI manager, as the gym has it.
    static void add_sample_tutorial(nlohmann::json& scene) {
        for (auto& o : scene["objects"])
            if (o["name"] == "Canvas")
                o["children"].push_back(
                    {{"name", "TutorialSample"}, {"components", {{{"type", "TutorialSample"}}}}});
    }
    void load_frame_scene(const std::function<void(nlohmann::json&)>& patch = {}) {
        nlohmann::json scene = fixture();
        if (patch) patch(scene);
        write_content("sounds/beep", R"({"segments": [{"wave": "sine", "note": "A4", "duration": 0.1}]})");
        write_content("scenes/fixture", scene.dump());
        world->load_scene(0);
    }
    rt::SettingsStore& store() { return world->service<rt::SettingsStore>(); }
    // A new start of the app: a fresh world on the same content folder (and an empty store in memory).
    void new_app() {
        world = std::make_unique<rt::World>();
        world->resources().set_root(dir.path() / "content");
        world->set_build_scenes({"fixture", "other"});
    }
};

}  // namespace frame_tests
