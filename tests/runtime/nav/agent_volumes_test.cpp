// An agent walking through a trigger volume, as customers walk through the gym's zones: one enter, a stay
// at every step inside, one leave, on the steps its circle crosses the volume's edges.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nav_fixture.hpp"
#include "runtime/reflect/registry.hpp"

namespace {

using nav_tests::floor_object;
using nav_tests::NavTest;
using nav_tests::vec;

struct Heard {
    std::string what;
    int step;
    float x;  // the walker's x when it heard it
};

// Numbers physics steps (its fixed_update runs before each step's physics) and notes what the walker hears.
class ZoneEar : public rt::Component {
  public:
    std::vector<Heard>* heard = nullptr;
    int steps = 0;
    void fixed_update() override { ++steps; }
    void on_trigger_enter(rt::Collider& other) override { note("enter", other); }
    void on_trigger_stay(rt::Collider& other) override { note("stay", other); }
    void on_trigger_exit(rt::Collider& other) override { note("exit", other); }

  private:
    void note(const char* what, rt::Collider& other) {
        if (other.object().name == "Zone") heard->push_back({what, steps, object().position().x});
    }
};

class AgentThroughVolume : public NavTest, public ::testing::WithParamInterface<double> {};

TEST_P(AgentThroughVolume, OneEnterAStayEveryStepInsideAndOneLeave) {
    const double frame_dt = GetParam();
    rt::registry().add<ZoneEar>("ZoneEar");
    const float radius = 0.3f;
    load(
        floor_object(16, 6) + "," +
        R"({"name": "Zone", "components": [{"type": "BoxCollider", "size": [2, 1, 2], "is_trigger": true}]},)" +
        R"({"name": "Walker", "position": )" + vec({-5, 0, 0}) +
        R"(, "components": [{"type": "NavAgent", "speed": 2.0},
             {"type": "CapsuleCollider", "center": [0, 0.9, 0], "radius": )" +
        std::to_string(radius) + R"(, "height": 1.8},
             {"type": "Rigidbody", "is_kinematic": true}, {"type": "ZoneEar"}]})");
    std::vector<Heard> heard;
    auto& ear = *object("Walker").get_component<ZoneEar>();
    ear.heard = &heard;
    ASSERT_TRUE(agent("Walker").set_destination({5, 0, 0}));
    ASSERT_TRUE(run_until([&] { return agent("Walker").reached_destination(); }, 20, frame_dt));

    ASSERT_GE(heard.size(), 3u);
    EXPECT_EQ(heard.front().what, "enter");
    EXPECT_EQ(heard.back().what, "exit");
    int enters = 0, exits = 0;
    for (std::size_t i = 0; i < heard.size(); ++i) {
        enters += heard[i].what == "enter";
        exits += heard[i].what == "exit";
        if (i > 0) {
            EXPECT_EQ(heard[i].step, heard[i - 1].step + 1) << "a report at every step in between";
        }
        if (i > 0 && i + 1 < heard.size()) {
            EXPECT_EQ(heard[i].what, "stay");
        }
    }
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 1);
    // The volume spans x in [-1, 1]: the walker's circle reaches it at the enter and is clear at the leave.
    EXPECT_GE(heard.front().x + radius, -1.0f);
    EXPECT_LT(heard.front().x + radius, -1.0f + 0.1f) << "entered on the step it arrived, not later";
    EXPECT_GT(heard.back().x - radius, 1.0f);
    EXPECT_LT(heard.back().x - radius, 1.0f + 0.1f) << "left on the step it was clear";
    expect_no_errors();
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, AgentThroughVolume, ::testing::Values(1.0 / 60.0, 0.02),
                         [](const auto& info) { return info.index == 0 ? "At60Fps" : "AtExactSteps"; });

}  // namespace
