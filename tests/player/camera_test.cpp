// The camera in the gym: the glide toward the selected view, its limits, the short way round for angles,
// the rig that trails the avatar, and the fixed orientation of LookAt.
#include <cmath>

#include "gym_fixture.hpp"
#include "player/camera_controller.hpp"
#include "player/kamera_konum.hpp"
#include "player/look_at.hpp"
#include "runtime/render/camera.hpp"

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
    EXPECT_EQ(state()["camera"]["view"], 0);
    camera().helpWiew();
    cmd("run 3");
    EXPECT_EQ(state()["camera"]["view"], 1);
    const glm::vec3 d = camera().object().position() - help_view().position();
    EXPECT_LT(glm::length(d), 0.01f);
    camera().firstWiew();
    cmd("run 3");
    EXPECT_EQ(state()["camera"]["view"], 0);
}

// The star button, tapped where it is drawn: the help view, and a second tap brings the normal view back.
TEST_F(Camera, TheStarButtonTogglesBetweenTheViews) {
    play({{"tutorial", 1}});
    const std::string star = "tap 1030 200";
    cmd(star);
    cmd("run 3");
    EXPECT_EQ(state()["camera"]["view"], 1);
    cmd(star);
    cmd("run 3");
    EXPECT_EQ(state()["camera"]["view"], 0);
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

// How far down the picture (0 top, 1 bottom) a floor point appears through the real camera at a window size.
float picture_height_of(rt::World& world, glm::vec3 point, float width, float height) {
    const auto* cam = world.find("Main Camera")->get_component<rt::Camera>();
    const glm::vec4 clip = cam->projection(width / height) * cam->view() * glm::vec4(point, 1.0f);
    return 0.5f - 0.5f * clip.y / clip.w;
}

// Walking up to the back wall, the view stops short of it: the grass beyond the wall fits behind the top
// HUD (about a quarter of the picture) and the row of zones along the wall stays in sight below it, in
// portrait and in landscape; in the middle of the hall the view still centres on the avatar.
TEST_F(Camera, AtTheBackWallTheViewShowsTheRowNotTheGrassBeyond) {
    play({{"tutorial", 1}, {"alinanKosuBandiSayisi", 4}});
    cmd("goto KosuBandiHadiAlan3");
    cmd("run 5");
    const glm::vec3 avatar = world->find_with_tag("Player")->position();
    const glm::vec3 wall{avatar.x, 0.0f, -20.0f + 0.15f};
    const glm::vec3 row = zone("treadmill", 4)->position() + glm::vec3(0, 0, -0.8f);  // its far edge
    for (auto [w, h] : {std::pair{540.0f, 960.0f}, std::pair{1280.0f, 720.0f}}) {
        SCOPED_TRACE(std::to_string(int(w)) + "x" + std::to_string(int(h)));
        EXPECT_GT(picture_height_of(*world, wall, w, h), 0.22f) << "grass beyond the wall";
        EXPECT_LT(picture_height_of(*world, wall, w, h), 0.30f);
        EXPECT_GT(picture_height_of(*world, row, w, h), 0.25f) << "the zone lies under the top HUD";
        EXPECT_GT(picture_height_of(*world, avatar, w, h), 0.25f);
    }
    cmd("goto Turnstile");
    cmd("run 5");
    const glm::vec3 middle = world->find_with_tag("Player")->position();
    EXPECT_NEAR(picture_height_of(*world, middle, 540, 960), 0.5f, 0.02f);
}

}  // namespace
}  // namespace player_tests
