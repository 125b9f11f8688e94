// UI tweens on the tween service: a panel's fade, a title dropping back to its resting place, and which
// kills reach which tweens.
#include <gtest/gtest.h>

#include "runtime/ui/fade_group.hpp"
#include "runtime/ui/image.hpp"
#include "runtime/ui/ui_tweens.hpp"
#include "ui_fixture.hpp"

namespace {

// UI tweens are started on fades, positions and scale, the world is stepped frame by frame, and
// the values are read midway and after the end. The second test shows that killing by object and
// destroying a component end different tweens.
class UiTweens : public ui_tests::UiTest {
  protected:
    rt::TweenService& tweens() { return world->service<rt::TweenService>(); }
    // Converts to whole frames at 60 a second, rounding to the nearest: 0.26 s is 15.6 and runs 16
    // frames.
    void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }
};

TEST_F(UiTweens, FadesAndMovesReachTheirValues) {
    rt::Object& panel = box(canvas(), "Panel", {});
    auto& group = panel.add_component<rt::FadeGroup>();
    auto& image = panel.add_component<rt::Image>();
    auto& rect = *panel.get_component<rt::RectTransform>();
    rect.set_anchored_position({10, 1000});

    bool faded = false;
    rt::fade(group, 0.0f, 0.5).ease(rt::Ease::Linear).on_complete([&] { faded = true; });
    rt::fade(image, 0.5f, 1.0).ease(rt::Ease::Linear);
    rt::move_anchored_y(rect, 0.0f, 1.0).ease(rt::Ease::Linear);
    seconds(0.25);
    EXPECT_NEAR(group.alpha(), 0.5f, 1e-3f);
    EXPECT_NEAR(rect.anchored_position.y, 750.0f, 1e-2f);
    EXPECT_EQ(rect.anchored_position.x, 10.0f);
    // Brings the total to 31 frames, one past the 30 of the half-second fade, so rounding in the
    // time sum can't leave it unfinished.
    seconds(0.26);
    EXPECT_EQ(group.alpha(), 0.0f);
    EXPECT_TRUE(faded);
    seconds(0.5);
    EXPECT_NEAR(image.alpha(), 0.5f, 1e-5f);
    EXPECT_NEAR(rect.anchored_position.y, 0.0f, 1e-4f);

    // An overshooting ease cannot push an alpha out of [0, 1].
    rt::fade(group, 1.0f, 0.5).ease(rt::Ease::OutBack);
    // Looks after every frame of the half second, since the overshoot happens on the way and is
    // gone by the end.
    for (int i = 0; i < 30; ++i) {
        frames(1);
        EXPECT_LE(group.alpha(), 1.0f);
    }
}

TEST_F(UiTweens, KillingTheObjectStopsItsRectangleTweensButNotItsFades) {
    rt::Object& hand = box(canvas(), "Hand", {});
    auto& rect = *hand.get_component<rt::RectTransform>();
    auto& image = hand.add_component<rt::Image>();
    rt::Tween move = rt::move_anchored(rect, {0, -500}, 1.0);
    rt::Tween grow = tweens().scale(hand, 1.2f, 1.0);
    rt::Tween fade = rt::fade(image, 0.0f, 1.0);
    seconds(0.1);
    // Counts the move and the scale, but not the fade, which was started on the image component.
    EXPECT_EQ(tweens().kill_all(hand), 2);
    EXPECT_FALSE(move.is_active());
    EXPECT_FALSE(grow.is_active());
    EXPECT_TRUE(fade.is_active());

    // Destroying the image ends its fade quietly.
    bool completed = false;
    fade.on_complete([&] { completed = true; });
    world->destroy(image);
    // Runs past the moment the fade would have ended, so a completion that wrongly survived the
    // image would show.
    seconds(1.0);
    EXPECT_FALSE(fade.is_active());
    EXPECT_FALSE(completed);
    expect_no_errors();
}

}  // namespace
