// The window starts the game with its navigation surface left to build until the title is on the screen.
// Nothing the game does may tell: the same session plays to the same state lines as a game started the
// way the headless runner starts it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/automation/state_line.hpp"
#include "app/automation/state_snapshot.hpp"
#include "app/autoplay/autoplay.hpp"
#include "app/entry/window_start.hpp"
#include "runtime/nav/nav_service.hpp"
#include "runtime/store/settings_store.hpp"
#include "tests/support/real_gym.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

// State lines of two minutes of the autoplayer's play (it starts the game as a player does) at 20 fps,
// every 10 s; `after_title` runs after the first frame, before the autoplayer looks at the gym.
template <class AfterTitle>
std::vector<std::string> play(rt::World& world, AfterTitle after_title) {
    gymfloor::track_customers(world);
    world.step_frame(1.0 / 20);
    after_title();
    gymfloor::AutoplaySession session(world);
    std::vector<std::string> lines;
    gymfloor::autoplay_for(world, session, 120, 20, [&] {
        if (world.time().frame % 200 == 0) lines.push_back(gymfloor::dump_state(world));
    });
    lines.push_back(gymfloor::dump_state(world));
    return lines;
}

TEST(WindowStart, AGameStartedForTheWindowPlaysAsOneStartedHeadless) {
    testing_support::TempDir dir;
    // A first run: nothing walks until the player has started, so the surface waits through the title.
    const testing_support::StoredKeys keys = {};

    gymfloor::Options headless_options;
    auto headless = testing_support::start_real_gym(headless_options, dir.path() / "headless.db", 3, keys);
    ASSERT_TRUE(headless);
    const auto want = play(*headless, [] {});
    headless.reset();  // the game's class-wide instances belong to one world at a time

    gymfloor::Options options;
    options.seed = 3;
    options.store_path = (dir.path() / "window.db").string();
    {
        rt::SettingsStore before;
        before.open(options.store_path);
        for (const auto& [key, value] : keys) before.set_int(key, value);
    }
    auto windowed = gymfloor::start_windowed_game(options);
    ASSERT_TRUE(windowed);
    auto& nav = windowed->service<rt::NavService>();
    EXPECT_TRUE(nav.build_waiting()) << "the title frame does not wait for the surface";
    // What finish_start does for the world (its other half, the scene's pipelines, needs a display).
    const auto got = play(*windowed, [&] {
        EXPECT_TRUE(nav.build_waiting()) << "the title frame built the surface";
        nav.finish_build();
    });

    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << "line " << i;
    EXPECT_NE(want.back().find("\"customers\":[{"), std::string::npos) << "customers walked in";
}

}  // namespace
