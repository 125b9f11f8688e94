// The camera in the gym: the glide toward the selected view, its limits, the short way round for angles,
// the rig that trails the avatar, and the fixed orientation of LookAt.
#include <cmath>

#include "gym_fixture.hpp"
#include "player/camera_controller.hpp"
#include "player/kamera_konum.hpp"
#include "player/look_at.hpp"
#include "screen_view.hpp"

namespace player_tests {
namespace {

float wrapped(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d <= -180.0f) d += 360.0f;
    if (d > 180.0f) d -= 360.0f;
    return d;
}

class Camera : public GymTest {
  protected:
    KameraKonum& camera() { return *KameraKonum::instance; }
    rt::Object& help_view() { return *camera().views.at(1); }
};

TEST_F(Camera, StartsOnTheNormalViewAndSwitchesToTheHelpView) {
    play({{"tutorial", 1}});
    EXPECT_EQ(state().camera->view, 0);
    camera().helpWiew();
    cmd("run 3");
    EXPECT_EQ(state().camera->view, 1);
    const glm::vec3 d = camera().object().position() - help_view().position();
    EXPECT_LT(glm::length(d), 0.01f);
    camera().firstWiew();
    cmd("run 3");
    EXPECT_EQ(state().camera->view, 0);
}

// The star button, tapped where it is drawn: the help view, and a second tap brings the normal view back.
TEST_F(Camera, TheStarButtonTogglesBetweenTheViews) {
    play({{"tutorial", 1}});
    const std::string star = "tap 1030 200";
    cmd(star);
    cmd("run 3");
    EXPECT_EQ(state().camera->view, 1);
    cmd(star);
    cmd("run 3");
    EXPECT_EQ(state().camera->view, 0);
    const glm::vec3 d = camera().object().position() - camera().views.at(0)->position();
    EXPECT_LT(glm::length(d), 0.05f);
}

TEST_F(Camera, ASpeedOfZeroLeavesTheCameraWhereItIs) {
    play({{"tutorial", 1}});
    camera().transitionSpeed = 0;
    const glm::vec3 before = camera().object().position();
    const glm::vec3 angles = camera().object().euler_angles();
    camera().helpWiew();
    cmd("run 1");
    EXPECT_EQ(camera().object().position(), before);
    EXPECT_EQ(camera().object().euler_angles(), angles);
}

TEST_F(Camera, AFrameLongerThanOneOverTheSpeedLandsExactlyOnTheView) {
    play({{"tutorial", 1}});
    ASSERT_GT(camera().transitionSpeed, 2.0f);
    cmd("fps 2");  // a 0.5 s frame
    camera().helpWiew();
    cmd("frames 1");
    EXPECT_EQ(camera().object().position(), help_view().position());
    const glm::vec3 got = camera().object().euler_angles(), want = help_view().euler_angles();
    for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(wrapped(got[axis] - want[axis]), 0.0f, 1e-3f) << axis;
}

TEST_F(Camera, AYawOf350ApproachedFrom10TurnsThroughZero) {
    play({{"tutorial", 1}});
    help_view().set_euler_angles({55.0f, 350.0f, 0.0f});
    camera().object().set_euler_angles({55.0f, 10.0f, 0.0f});
    const float t = 0.025f * camera().transitionSpeed;  // one frame's fraction at 40 frames a second
    cmd("fps 40");
    camera().helpWiew();
    cmd("frames 1");
    EXPECT_NEAR(wrapped(camera().object().euler_angles().y), 10.0f - 20.0f * t, 1e-3f);
    for (int frame = 0; frame < 120; ++frame) {
        cmd("frames 1");
        const float yaw = wrapped(camera().object().euler_angles().y);
        ASSERT_GE(yaw, -10.0f - 1e-3f) << frame;
        ASSERT_LE(yaw, 10.0f) << frame;
    }
    EXPECT_NEAR(wrapped(camera().object().euler_angles().y), -10.0f, 0.01f);
}

TEST_F(Camera, TheRigTrailsTheAvatarByAnEighthOfTheDistanceEachStep) {
    play({{"tutorial", 1}});
    cmd("fps 50");  // one physics step a frame
    rt::Object& rig = *world->find("CameraRig");
    const float fraction = rig.get_component<CameraController>()->smoothedSpeed;
    cmd("goto ExitReach");
    const glm::vec3 p = rig.position(), target = world->find_with_tag("Player")->position();
    cmd("frames 1");
    const glm::vec3 expected = p + (target - p) * fraction;
    EXPECT_LT(glm::length(rig.position() - expected), 1e-4f);
}

TEST_F(Camera, LookAtHoldsItsObjectAtAFixedWorldOrientation) {
    play({{"tutorial", 1}});
    rt::Object& label = *world->find("ExitReach");
    label.set_euler_angles({20.0f, 45.0f, 10.0f});
    label.add_component<LookAt>();
    cmd("frames 2");
    const glm::quat want = rt::quat_from_euler({0.0f, 180.0f, 0.0f});
    EXPECT_NEAR(std::fabs(glm::dot(label.rotation(), want)), 1.0f, 1e-5f);
}

// Walking up to the back wall, the view stops short of it: the grass beyond the wall fits behind the top
// HUD's band and the row of zones along the wall stays in sight below the HUD, in portrait and in
// landscape; in the middle of the hall the view still centres on the avatar.
TEST_F(Camera, AtTheBackWallTheViewShowsTheRowNotTheGrassBeyond) {
    play({{"tutorial", 1}, {"alinanKosuBandiSayisi", 4}});
    for (glm::vec2 size : kScreens) {
        SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
        world->service<rt::UiService>().set_screen_size(size);
        cmd("goto KosuBandiHadiAlan3");
        cmd("run 5");
        const ScreenView view(*world);
        const glm::vec3 avatar = world->find_with_tag("Player")->position();
        const auto wall = view.at({avatar.x, 0.0f, -20.0f + 0.15f});
        const auto row = view.at(zone("treadmill", 4)->position() + glm::vec3(0, 0, -0.8f));  // its far edge
        const auto me = view.at(avatar);
        ASSERT_TRUE(wall && row && me);
        EXPECT_LT(wall->y / view.canvas().y, 0.30f) << "grass beyond the wall";
        EXPECT_GT(wall->y / view.canvas().y, 0.20f) << "the view no longer reaches the wall";
        float hud_bottom = 0;
        for (auto& [name, rect] : top_hud(*world)) hud_bottom = std::max(hud_bottom, rect.max.y);
        EXPECT_GT(row->y, hud_bottom) << "the row of zones lies under the top HUD";
        EXPECT_GT(me->y, hud_bottom);
        cmd("goto Turnstile");
        cmd("run 5");
        const auto middle = ScreenView(*world).at(world->find_with_tag("Player")->position());
        ASSERT_TRUE(middle);
        EXPECT_NEAR(middle->y / view.canvas().y, 0.5f, 0.02f);
    }
}

}  // namespace
}  // namespace player_tests
