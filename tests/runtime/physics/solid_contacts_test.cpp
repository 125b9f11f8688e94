// Solid contacts: what blocks and pushes whom, and how bodies follow velocity and game code.
#include <cmath>

#include <gtest/gtest.h>

#include "physics_fixture.hpp"

namespace physics_tests {
namespace {

class SolidContacts : public PhysicsTest {};

TEST_F(SolidContacts, ADynamicBodyIsBlockedByAStaticBox) {
    box("Wall", {3, 0}, {1, 10}, false);  // face at x = 2.5
    auto& avatar = body("Avatar", {0, 0}, false);
    avatar.velocity = {5, 0, 0};
    step(50);
    EXPECT_NEAR(avatar.object().position().x, 2.0f, 0.03f) << "stops with its radius against the face";
    EXPECT_NEAR(avatar.velocity.x, 0.0f, 0.05f);
    EXPECT_TRUE(take().empty()) << "solid contacts report nothing";
}

TEST_F(SolidContacts, ATurnedAndScaledBoxBlocksAlongItsFootprint) {
    // A 0.5 x 4 box scaled 2 along its own x and turned a quarter about y: it spans x in [-2, 2] and z in
    // [1.5, 2.5]. Unturned it would span x in [-0.5, 0.5] and let the avatar at x = 1 pass.
    auto& wall = box("Wall", {0, 2}, {0.5f, 4}, false);
    wall.object().set_local_scale({2, 1, 1});
    wall.object().set_euler_angles({0, 90, 0});
    auto& avatar = body("Avatar", {1, 0}, false);
    avatar.velocity = {0, 0, 5};
    step(50);
    EXPECT_NEAR(avatar.object().position().z, 1.0f, 0.03f) << "the face at z = 1.5, less the radius";
    EXPECT_NEAR(avatar.object().position().x, 1.0f, 1e-3f);
}

TEST_F(SolidContacts, AKinematicBodyPassesThroughWallsByVelocity) {
    box("Wall", {3, 0}, {1, 10}, false);
    auto& customer = body("Customer", {0, 0}, true);
    customer.velocity = {5, 0, 0};
    step(50);
    EXPECT_NEAR(customer.object().position().x, 5.0f, 1e-3f);
    EXPECT_EQ(customer.velocity, glm::vec3(5, 0, 0)) << "a kinematic body keeps the velocity it was given";
}

TEST_F(SolidContacts, AKinematicBodyPushesADynamicOneAndNothingPushesIt) {
    auto& customer = body("Customer", {0, 0}, true);
    auto& avatar = body("Avatar", {1.5f, 0}, false);
    customer.velocity = {2, 0, 0};
    step(50);  // the customer travels 2 m; the avatar is in its way from 0.5 m on
    EXPECT_NEAR(customer.object().position().x, 2.0f, 1e-3f);
    EXPECT_GT(avatar.object().position().x, 2.9f) << "pushed ahead, a diameter away";

    // Driving the avatar into a standing customer moves the avatar back, never the customer.
    customer.velocity = {0, 0, 0};
    avatar.velocity = {-3, 0, 0};
    step(50);
    EXPECT_NEAR(customer.object().position().x, 2.0f, 1e-3f);
    EXPECT_NEAR(avatar.object().position().x, 3.0f, 0.03f);
}

TEST_F(SolidContacts, AKinematicBodyMovedByGameCodePushesLikeOneMovingByVelocity) {
    auto& customer = body("Customer", {0, 0}, true);
    auto& avatar = body("Avatar", {1.5f, 0}, false);
    for (int i = 1; i <= 50; ++i) {  // 4 cm per step, as a navigation agent writes positions
        customer.object().set_position({0.04f * static_cast<float>(i), 0, 0});
        step();
    }
    EXPECT_NEAR(customer.object().position().x, 2.0f, 1e-3f);
    EXPECT_GT(avatar.object().position().x, 2.9f);
}

TEST_F(SolidContacts, TurningKinematicDropsTheVelocityItMovedWith) {
    auto& avatar = body("Avatar", {0, 0}, false);
    avatar.velocity = {5, 0, 0};
    step(10);
    EXPECT_NEAR(avatar.object().position().x, 1.0f, 1e-4f);
    avatar.is_kinematic = true;  // resting: the last velocity has no effect
    step(10);
    EXPECT_NEAR(avatar.object().position().x, 1.0f, 1e-4f);
    EXPECT_EQ(avatar.velocity, glm::vec3(0.0f));

    avatar.velocity = {0, 0, -5};  // a velocity given while kinematic moves it
    step(10);
    EXPECT_NEAR(avatar.object().position().z, -1.0f, 1e-4f);
}

TEST_F(SolidContacts, AVelocitySetTogetherWithTheKinematicFlagStands) {
    auto& body_ = body("Cart", {0, 0}, false);
    body_.velocity = {5, 0, 0};
    step();
    body_.is_kinematic = true;
    body_.velocity = {0, 0, 5};
    step(10);
    EXPECT_NEAR(body_.object().position().z, 1.0f, 1e-4f);
}

TEST_F(SolidContacts, VerticalVelocityIsHeldAtZeroAndHeightIsLeftAlone) {
    auto& avatar = body("Avatar", {0, 0}, false);
    avatar.object().set_position({0, 0.7f, 0});
    avatar.velocity = {3, 4, 0};
    step(10);
    EXPECT_EQ(avatar.velocity.y, 0.0f);
    EXPECT_NEAR(avatar.object().position().x, 0.6f, 1e-4f);
    EXPECT_EQ(avatar.object().position().y, 0.7f);
}

TEST_F(SolidContacts, RotationStaysWithTheGame) {
    box("Wall", {1, 0.9f}, {1, 1}, false);  // clips the avatar's side: contacts would turn a free body
    auto& avatar = body("Avatar", {0, 0}, false);
    avatar.object().set_euler_angles({0, 30, 0});
    avatar.velocity = {3, 0, 0};
    step(30);
    EXPECT_NEAR(avatar.object().euler_angles().y, 30.0f, 1e-3f);
    avatar.object().set_euler_angles({0, 200, 0});
    step();
    EXPECT_NEAR(avatar.object().euler_angles().y, 200.0f, 1e-3f);
}

TEST_F(SolidContacts, ABodyWithoutCollidersStillMovesByVelocity) {
    rt::Object& o = object("Ghost", {0, 0});
    auto& rb = o.add_component<rt::Rigidbody>();
    rb.velocity = {0, 0, 2};
    step(25);
    EXPECT_NEAR(o.position().z, 1.0f, 1e-4f);
}

TEST_F(SolidContacts, ABrokenPositionHoldsTheBodyUntilGameCodePlacesItAgain) {
    box("Zone", {5, 0}, {2, 2}, true);
    auto& avatar = body("Avatar", {0, 0}, false);
    avatar.velocity = {1, 0, 0};
    avatar.object().set_position({std::nanf(""), 0, 0});
    step(3);
    EXPECT_TRUE(take().empty());
    avatar.object().set_position({5, 0, 0});
    step();
    EXPECT_EQ(take(), (Strings{"Zone:enter:Avatar", "Avatar:enter:Zone"}));
    EXPECT_TRUE(std::isfinite(avatar.object().position().x));
}

}  // namespace
}  // namespace physics_tests
