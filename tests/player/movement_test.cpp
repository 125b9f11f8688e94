// The avatar on the joystick: the world mapping, no normalisation of a snapped diagonal, facing the way it
// walks, and the resting state applied once.
#include <cmath>

#include "gym_fixture.hpp"
#include "player/player_controller.hpp"
#include "runtime/anim/animator.hpp"
#include "runtime/ui/joystick.hpp"

namespace player_tests {
namespace {

class Movement : public GymTest {
  protected:
    rt::Object& avatar() { return *world->find_with_tag("Player"); }
    rt::Rigidbody& body() { return *avatar().get_component<rt::Rigidbody>(); }
    rt::Animator& anim() { return *avatar().get_component<rt::Animator>(); }
    rt::Joystick& stick() {
        return *avatar().get_component<PlayerController>()->joystick->get_component<rt::Joystick>();
    }
};

TEST_F(Movement, TheStickMapsToVelocityWithoutNormalising) {
    const float speed = 6.0f;  // the scene's speed
    const float diag = speed / std::sqrt(2.0f);
    struct Case {
        float h, v;
        bool snap;
        glm::vec3 velocity;
    } cases[] = {
        {1, 0, false, {-speed, 0, 0}},  // right moves toward -x
        {0, 1, false, {0, 0, -speed}},  // up moves toward -z
        {-1, 0, false, {speed, 0, 0}},     {0.5f, 0, false, {-speed / 2, 0, 0}},
        {1, 1, false, {-diag, 0, -diag}},   // the control itself limits an unsnapped push to length 1
        {1, 1, true, {-speed, 0, -speed}},  // snapped: sqrt(2) times the speed
        {-1, 1, true, {speed, 0, -speed}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.h << ", " << c.v << (c.snap ? " snapped" : ""));
        play({{"tutorial", 1}});
        ASSERT_EQ(avatar().get_component<PlayerController>()->speed, speed);
        stick().snap_x = stick().snap_y = c.snap;
        cmd("stick " + std::to_string(c.h) + " " + std::to_string(c.v));
        cmd("frames 1");
        EXPECT_FALSE(body().is_kinematic);
        EXPECT_LT(glm::length(body().velocity - c.velocity), 1e-4f);
        cmd("run 0.3");
        // It faces its direction of travel.
        const glm::vec3 f = avatar().forward();
        EXPECT_LT(glm::length(glm::normalize(glm::vec3(f.x, 0, f.z)) - glm::normalize(c.velocity)), 1e-3f);
        stop();
    }
}

TEST_F(Movement, LettingGoAppliesTheRestingStateOnce) {
    play({{"tutorial", 1}});
    cmd("stick 1 0");
    cmd("run 0.3");
    EXPECT_TRUE(anim().get_bool("Walk"));
    EXPECT_FALSE(anim().get_bool("Idle"));
    cmd("stick 0 0");
    cmd("frames 1");
    EXPECT_TRUE(body().is_kinematic);
    EXPECT_TRUE(anim().get_bool("Idle"));
    EXPECT_FALSE(anim().get_bool("Walk"));
    EXPECT_TRUE(avatar().get_component<PlayerController>()->teksefer);

    // Nothing is set again while the avatar keeps resting.
    anim().set_bool("Idle", false);
    body().is_kinematic = false;
    cmd("run 1");
    EXPECT_FALSE(anim().get_bool("Idle"));
    EXPECT_FALSE(body().is_kinematic);
}

TEST_F(Movement, AtRestTheAvatarStaysPut) {
    // The stick turns on the last moving frame, as a player's thumb does, then lets go; at 60 frames a
    // second some frames have no physics step, so the release is tried at each frame of the cycle.
    struct Case {
        const char* before;
        const char* last;
    } cases[] = {{"stick 1 0", "stick 0.7 0.7"}, {"stick 0 1", "stick 0 -1"}};
    for (const auto& c : cases)
        for (int offset = 0; offset < 6; ++offset) {
            SCOPED_TRACE(testing::Message() << c.last << " after " << offset << " frames");
            play({{"tutorial", 1}});
            cmd(c.before);
            cmd("run 0.3");
            cmd("frames " + std::to_string(offset));
            cmd(c.last);
            cmd("frames 1");
            cmd("stick 0 0");
            cmd("frames 2");
            const glm::vec3 rested = avatar().position();
            cmd("run 1");
            EXPECT_LT(glm::distance(avatar().position(), rested), 1e-3f);
            stop();
        }
}

TEST_F(Movement, AnyMoveClearsTheCheers) {
    play({{"tutorial", 1}});
    for (const StationFamily& f : kStationFamilies) anim().set_trigger(f.cheer_trigger);
    cmd("stick 0 1");
    cmd("frames 1");
    for (const StationFamily& f : kStationFamilies)
        EXPECT_FALSE(anim().get_bool(f.cheer_trigger)) << f.cheer_trigger;
    EXPECT_FALSE(anim().get_bool("Idle"));
}

}  // namespace
}  // namespace player_tests
