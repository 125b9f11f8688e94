// Every ease against its closed form, and the configured default.
#include <cmath>
#include <numbers>
#include <string>

#include <gtest/gtest.h>

#include "runtime/tween/ease.hpp"
#include "tween_fixture.hpp"

namespace {

using rt::Ease;

struct EaseCase {
    Ease ease;
    float t;
    float expected;
};

constexpr float s = 1.70158f;  // back overshoot
const float pi = std::numbers::pi_v<float>;

TEST(EaseValues, MatchTheirClosedForms) {
    const EaseCase cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InSine, 0.5f, 1.0f - std::cos(pi / 4.0f)},
        {Ease::OutSine, 0.5f, std::sin(pi / 4.0f)},
        {Ease::InOutSine, 0.25f, (1.0f - std::cos(pi / 4.0f)) / 2.0f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InOutQuart, 0.75f, 1.0f - 8.0f * 0.25f * 0.25f * 0.25f * 0.25f},
        {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InOutQuint, 0.25f, 16.0f * std::pow(0.25f, 5.0f)},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InOutExpo, 0.25f, 0.015625f},
        {Ease::InCirc, 0.5f, 1.0f - std::sqrt(0.75f)},
        {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
        {Ease::InOutCirc, 0.25f, (1.0f - std::sqrt(0.75f)) / 2.0f},
        {Ease::InBack, 0.5f, (s + 1.0f) * 0.125f - s * 0.25f},          // dips below 0
        {Ease::OutBack, 0.5f, 1.0f - (s + 1.0f) * 0.125f + s * 0.25f},  // overshoots 1
        {Ease::OutBack, 0.8f, 1.0f + (s + 1.0f) * -0.008f + s * 0.04f},
        {Ease::InElastic, 0.5f, -0.015625f},  // -2^-5 sin(30 degrees)
        {Ease::OutElastic, 0.5f, 1.015625f},  // 1 + 2^-5 sin(150 degrees)
        {Ease::InBounce, 0.5f, 1.0f - 0.765625f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::OutBounce, 0.2f, 7.5625f * 0.04f},
        {Ease::InOutBounce, 0.75f, (1.0f + 0.765625f) / 2.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(rt::ease_value(c.ease, c.t), c.expected, 1e-5f) << rt::ease_name(c.ease) << " at " << c.t;
}

TEST(EaseValues, EveryEaseRunsFromZeroToOne) {
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
        const auto ease = static_cast<Ease>(e);
        EXPECT_NEAR(rt::ease_value(ease, 0.0f), 0.0f, 1e-6f) << rt::ease_name(ease);
        EXPECT_NEAR(rt::ease_value(ease, 1.0f), 1.0f, 1e-6f) << rt::ease_name(ease);
    }
}

TEST(EaseValues, BackOvershootIsAdjustable) {
    EXPECT_NEAR(rt::ease_value(Ease::OutBack, 0.5f, 0.0f), 0.875f, 1e-6f);  // no overshoot: a cubic
}

TEST(EaseNames, RoundTripAndRejectUnknownNames) {
    for (int e = static_cast<int>(Ease::Default); e <= static_cast<int>(Ease::InOutBounce); ++e) {
        const auto ease = static_cast<Ease>(e);
        EXPECT_EQ(rt::ease_from_name(rt::ease_name(ease)), ease);
    }
    EXPECT_FALSE(rt::ease_from_name("outBack").has_value());
    EXPECT_FALSE(rt::ease_from_name("").has_value());
}

class DefaultEase : public tween_tests::TweenTest {};

TEST_F(DefaultEase, IsOutQuadUnlessConfigured) {
    tweens.move_local(obj, {10, 0, 0}, 1.0);
    advance(0.5);
    EXPECT_NEAR(x(), 7.5f, 1e-4f);

    rt::Object& other = world->create_object("Other");
    tweens.default_ease = Ease::Linear;
    tweens.move_local(other, {10, 0, 0}, 1.0).ease(Ease::Default);
    advance(0.5);
    EXPECT_NEAR(other.local_position().x, 5.0f, 1e-4f);
}

}  // namespace
