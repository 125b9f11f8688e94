// The real gym, started headless on a store file of the test's own and driven through the automation
// surface, with a few direct looks at the world where the state line does not carry what a test needs.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/automation/automation.hpp"
#include "app/automation/state_line.hpp"
#include "app/automation/state_snapshot.hpp"
#include "app/setup/game_setup.hpp"
#include "app/setup/options.hpp"
#include "customers/active_boy_controller.hpp"
#include "customers/customer_roster.hpp"
#include "customers/turnike_controller.hpp"
#include "player/buy_gym_alet_controller.hpp"
#include "player/gym_aletleri.hpp"
#include "runtime/store/settings_store.hpp"
#include "stations/station_families.hpp"
#include "tests/support/real_gym.hpp"
#include "tests/support/world_fixture.hpp"

namespace player_tests {

using Stored = std::vector<std::pair<const char*, int>>;

class GymTest : public ::testing::Test {
  protected:
    // Starts the game on a store that already holds `stored` (written before the scene loads). The frame's
    // sample tutorial counts as seen unless `hint_seen` is cleared (a fresh install).
    void start(Stored stored = {}) {
        testing_support::StoredKeys keys;
        if (hint_seen) keys.emplace_back("tutorial-sample", 1);
        for (auto& [key, value] : stored) keys.emplace_back(key, value);
        // A new file for every start of a table's case; restarts keep the file.
        const auto store = dir.path() / ("store" + std::to_string(++starts_) + ".db");
        if (seed_with) {
            rt::SettingsStore seed;
            seed.open(store);
            seed_with(seed);
        }
        world = testing_support::start_real_gym(options, store, 7, keys);
        ASSERT_TRUE(world);
        automation = std::make_unique<gymfloor::Automation>(*world, options);
    }
    // Starts, presses start and lets the game panel fade in.
    void play(Stored stored = {}) {
        start(stored);
        if (!world) return;
        cmd("run 0.2");  // the main panel takes presses once the scene has started
        cmd("press StartButton");
        cmd("run 1");
        ASSERT_TRUE(state().panels.game.active);
    }
    // Stops the turnstile's spawning and removes the customers made so far, for tests of what customers
    // would disturb (the doors they open, the zones they walk through).
    void no_customers() {
        if (auto* turnstile = TurnikeController::instance.get()) {
            turnstile->stop_all_routines();
            turnstile->Bekleyenler.clear();
        }
        for (auto& walker : world->service<CustomerRoster>().walkers()) world->destroy(walker->object());
    }
    // Ends the game (failing on any logged error), for the next case of a table.
    void stop() {
        if (!world) return;
        for (auto& e : world->log().entries()) EXPECT_NE(e.level, rt::LogLevel::Error) << e.text;
        automation.reset();
        world.reset();
    }
    void TearDown() override { stop(); }

    // One automation command that must succeed.
    std::string cmd(const std::string& line) {
        const std::string answer = automation->execute(line, ++line_);
        EXPECT_EQ(answer.rfind("error", 0), std::string::npos) << line << " -> " << answer;
        return answer;
    }
    gymfloor::StateSnapshot state() { return gymfloor::take_snapshot(*world); }
    // The snapshot as the state line prints it, for a failure's message.
    static std::string line(const gymfloor::StateSnapshot& s) { return gymfloor::state_line(s); }
    static bool fired(const std::vector<gymfloor::FiredEvent>& list, std::string_view object,
                      std::string_view what) {
        for (const auto& f : list)
            if (f.object == object && f.what == what) return true;
        return false;
    }
    static std::string fired_text(const std::vector<gymfloor::FiredEvent>& list) {
        std::string out;
        for (const auto& f : list) out += " [" + f.object + " " + f.what + "]";
        return out;
    }
    rt::SettingsStore& store() { return world->service<rt::SettingsStore>(); }
    int money() { return store().get_int("Money"); }

    static const StationFamily& family(std::string_view key) {
        for (auto& f : kStationFamilies)
            if (f.key == key) return f;
        throw std::invalid_argument("no family " + std::string(key));
    }
    rt::Object* station(std::string_view family_key, int k) {
        return GymAletleri::instance->station(family(family_key), k);
    }
    rt::Object* zone(std::string_view family_key, int k) {
        auto& list = BuyGymAletController::instance->zones(family(family_key));
        return k < static_cast<int>(list.size()) ? list[k].get() : nullptr;
    }
    static bool shown(const rt::Object* o) { return o && o->active_in_hierarchy(); }

    testing_support::TempDir dir;
    gymfloor::Options options;
    std::unique_ptr<rt::World> world;
    std::unique_ptr<gymfloor::Automation> automation;
    bool hint_seen = true;
    std::function<void(rt::SettingsStore&)> seed_with;  // writes before `stored`, when set
    int line_ = 0;
    int starts_ = 0;
};

}  // namespace player_tests
