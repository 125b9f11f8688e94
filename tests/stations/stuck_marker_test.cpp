// A stuck trainee can be found: a mark stands over it from the moment it sticks until its training
// completes, the stuck count's pill turns to an alarm only while someone is stuck, and an edge pointer leads
// to the nearest stuck trainee while none is in view. Seen through the real camera at both screen shapes.
#include <cmath>

#include "runtime/ui/image.hpp"
#include "runtime/ui/text.hpp"
#include "stations/stuck_marker.hpp"
#include "tests/player/screen_view.hpp"
#include "training_fixture.hpp"

namespace station_tests {
namespace {

using player_tests::kScreens;
using player_tests::ScreenView;

class StuckTrainees : public TrainingTest {
  protected:
    gymfloor::TrainingModelState model_state(std::string_view family_key, int k) {
        const auto all = state();
        const auto* s = all.station(family_key, k);
        EXPECT_TRUE(s) << "no station " << family_key << " " << k;
        return s ? s->model : gymfloor::TrainingModelState{};
    }
    rt::Object& mark(std::string_view family_key = "bench", int k = 0) {
        return *StuckMarker::of(model_object(family_key, k))->mark;
    }
    // A trainee at the station that sticks at 30 %, as the handoff starts one.
    void sticking_trainee(std::string_view family_key = "bench", int k = 0) {
        hidden_walker(family_key, k);
        start_model(family_key, k);
        model(family_key, k).SakatlikDurumu = 1;
    }
    void screen(glm::vec2 size) {
        world->service<rt::UiService>().set_screen_size(size);
        cmd("frames 1");
    }
    rt::Color pill() { return world->find("StuckCount")->get_component<rt::Image>()->color; }
    std::string pill_text() {
        std::string all;
        for (auto* t : world->find("StuckCount")->get_components_in_children<rt::Text>())
            all += t->text + " ";
        return all;
    }
    gymfloor::PointerState pointer() {
        const auto s = state();
        auto it = s.pointers.find("StuckArrow");
        EXPECT_NE(it, s.pointers.end()) << "the stuck pointer is not shown";
        return it == s.pointers.end() ? gymfloor::PointerState{} : it->second;
    }
};

const rt::Color calm{0x26 / 255.0f, 0x32 / 255.0f, 0x38 / 255.0f, 1};
const rt::Color alarm{0xE7 / 255.0f, 0x4C / 255.0f, 0x3C / 255.0f, 1};

bool near(rt::Color a, rt::Color b) {
    return std::abs(a.r - b.r) < 0.01f && std::abs(a.g - b.g) < 0.01f && std::abs(a.b - b.b) < 0.01f;
}

TEST_F(StuckTrainees, AMarkStandsOverAStuckTraineeFromTheStickUntilItsTrainingCompletes) {
    play({{"tutorial", 1}, {"alinanBencPressSayisi", 1}});
    no_customers();
    cmd("walk BencPressHadiAlan0");
    cmd("stick 0 0");
    EXPECT_TRUE(near(pill(), calm)) << "nothing is wrong yet";
    EXPECT_NE(pill_text().find("STUCK"), std::string::npos) << "the pill says what it counts";
    EXPECT_NE(pill_text().find('0'), std::string::npos);

    sticking_trainee();
    // Frame by frame: no mark while it trains, the mark in the very frame it sticks.
    for (int i = 0; i < 60 * 8 && !model().isSakatlandimi; ++i) {
        EXPECT_EQ(model_state("bench", 0).marker, false) << "marked before it stuck";
        cmd("frames 1");
    }
    ASSERT_TRUE(model().isSakatlandimi);
    EXPECT_EQ(model_state("bench", 0).marker, true);
    EXPECT_TRUE(near(pill(), alarm));

    // It lasts (the emoji is long gone after a few seconds) and bobs, above the trainee, on screen.
    float low = 1e9f, high = -1e9f;
    for (int i = 0; i < 60 * 3; ++i) {
        cmd("frames 1");
        low = std::min(low, mark().position().y);
        high = std::max(high, mark().position().y);
    }
    EXPECT_EQ(model_state("bench", 0).marker, true);
    EXPECT_GT(high - low, 0.2f) << "the mark bobs";
    for (glm::vec2 size : kScreens) {
        SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
        screen(size);
        const ScreenView view(*world);
        const auto at = view.at(mark().position());
        const auto feet = view.at(model_object("bench", 0).position());
        ASSERT_TRUE(at && feet);
        EXPECT_TRUE(view.on_screen(mark().position()));
        EXPECT_LT(at->y, feet->y - 100) << "the mark stands clear above the trainee";
        for (auto& [name, rect] : player_tests::top_hud(*world)) EXPECT_FALSE(rect.contains(*at)) << name;
    }

    // Helped to the end: the mark goes in the frame the bar completes, while the model still shows.
    for (int taps = 0; taps < 6 && bar() < 1.0f; ++taps) tap_help();
    ASSERT_EQ(bar(), 1.0f);
    cmd("frames 1");
    EXPECT_EQ(model_state("bench", 0).active, true) << "the release is still pending";
    EXPECT_EQ(model_state("bench", 0).marker, false);
    cmd("run 1.5");
    EXPECT_EQ(state().stuck_count, 0);
    EXPECT_TRUE(near(pill(), calm));

    // The next trainee there starts unmarked.
    hidden_walker();
    start_model();
    model().SakatlikDurumu = 2;
    cmd("frames 1");
    EXPECT_EQ(model_state("bench", 0).marker, false);
}

TEST_F(StuckTrainees, TheEdgePointerLeadsToTheNearestStuckTraineeWhileNoneIsInView) {
    play({{"tutorial", 1}, {"alinanBencPressSayisi", 6}, {"alinanKosuBandiSayisi", 8}});
    no_customers();
    sticking_trainee("bench", 5);
    sticking_trainee("treadmill", 7);
    ASSERT_GT(run_until([&] { return state().stuck_count == 2; }, 10), 0);
    EXPECT_EQ(pointer().target, std::nullopt) << "nothing to point at before the stick";

    for (glm::vec2 size : kScreens) {
        SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
        screen(size);
        // From the cash desk both are out of view; the pointer leads to the nearer one.
        cmd("walk Kasa");
        cmd("stick 0 0");
        cmd("run 3");
        const ScreenView view(*world);
        ASSERT_FALSE(view.on_screen(mark("bench", 5).position()));
        ASSERT_FALSE(view.on_screen(mark("treadmill", 7).position()));
        const glm::vec3 me = world->find("Player")->position();
        auto distance = [&](std::string_view key, int k) {
            const glm::vec3 d = model_object(key, k).position() - me;
            return glm::length(glm::vec2(d.x, d.z));
        };
        const bool bench_nearer = distance("bench", 5) < distance("treadmill", 7);
        rt::Object& nearest = model_object(bench_nearer ? "bench" : "treadmill", bench_nearer ? 5 : 7);
        EXPECT_EQ(pointer().shown, true);
        EXPECT_EQ(pointer().target, nearest.name);

        // It stands on the screen, clear of the HUD, turned toward where the trainee is.
        auto* arrow = world->find("StuckArrow")->get_component<rt::RectTransform>();
        const rt::ScreenRect r = arrow->screen_rect();
        EXPECT_GE(r.min.x, 0);
        EXPECT_GE(r.min.y, 0);
        EXPECT_LE(r.max.x, view.canvas().x);
        EXPECT_LE(r.max.y, view.canvas().y);
        for (auto& [name, rect] : player_tests::top_hud(*world))
            EXPECT_FALSE(player_tests::overlap(r, rect)) << "under " << name;
        const auto seen = view.at(StuckMarker::of(nearest)->mark->position());
        ASSERT_TRUE(seen);
        const glm::vec2 toward = glm::normalize(*seen - view.canvas() * 0.5f);
        const glm::vec2 placed = glm::normalize(r.center() - view.canvas() * 0.5f);
        EXPECT_GT(glm::dot(toward, placed), std::cos(glm::radians(8.0f))) << "on the edge toward it";
        const float turn = glm::radians(arrow->rotation());
        const glm::vec2 points(-std::sin(turn), -std::cos(turn));  // canvas y down; rotation 0 points up
        EXPECT_GT(glm::dot(points, toward), std::cos(glm::radians(8.0f))) << "turned toward it";
    }

    // With one of them in view the pointer has nothing to add.
    cmd("walk BencPressHadiAlan5");
    cmd("stick 0 0");
    cmd("run 3");
    EXPECT_TRUE(ScreenView(*world).on_screen(mark("bench", 5).position()));
    EXPECT_EQ(pointer().shown, false);
    EXPECT_EQ(pointer().target, "BencPressGirl5");
}

// The nearest may be out of view while a farther one is in it: the one in view is enough.
TEST_F(StuckTrainees, TheEdgePointerStaysAwayWhileAFartherStuckTraineeIsInView) {
    play({{"tutorial", 1}, {"alinanBencPressSayisi", 1}, {"alinanKosuBandiSayisi", 4}});
    no_customers();
    sticking_trainee("bench", 0);
    sticking_trainee("treadmill", 3);
    ASSERT_GT(run_until([&] { return state().stuck_count == 2; }, 10), 0);
    screen(kScreens[0]);
    world->find("Player")->set_position({-3.0f, 0.0f, -8.0f});
    cmd("run 3");
    const ScreenView view(*world);
    ASSERT_FALSE(view.on_screen(mark("bench", 0).position()));
    ASSERT_TRUE(view.on_screen(mark("treadmill", 3).position()));
    EXPECT_EQ(pointer().shown, false);
    EXPECT_EQ(pointer().target, "BencPressGirl0");
}

}  // namespace
}  // namespace station_tests
