// Progress bars clamp every value they are given, in code and in content, so that "equals exactly 1"
// works as the game's completion test.
#include <cmath>

#include <gtest/gtest.h>

#include "runtime/ui/image.hpp"
#include "runtime/ui/progress_bar.hpp"
#include "ui_fixture.hpp"

namespace {

// Out-of-range values are fed to bars directly, by repeated addition and from scene content, and
// must read back within 0 to 1. The ends are compared with exact equality, because game code may
// test for exactly 1. The content test also follows a value through to the filled rectangle on
// screen.
class ProgressBars : public ui_tests::UiTest {};

TEST_F(ProgressBars, EverySetClamps) {
    struct Case {
        float set, expected;
    };
    // NaN has to become 0: it would compare unequal to everything, so a bar holding it could never
    // pass a test for completion.
    const Case cases[] = {{0.3f, 0.3f}, {-0.5f, 0.0f},    {1.5f, 1.0f},      {1.0f, 1.0f},
                          {0.0f, 0.0f}, {INFINITY, 1.0f}, {-INFINITY, 0.0f}, {NAN, 0.0f}};
    rt::ProgressBar bar;
    for (const auto& c : cases) {
        bar.set_value(c.set);
        EXPECT_EQ(bar.value(), c.expected) << c.set;
    }
}

TEST_F(ProgressBars, RaisingPastTheTopLandsOnExactlyOne) {
    rt::ProgressBar bar;
    bar.set_value(0.5f);
    const float expected[] = {0.7f, 0.9f, 1.0f, 1.0f};
    for (float e : expected) {
        bar.set_value(bar.value() + 0.2f);
        EXPECT_NEAR(bar.value(), e, 1e-6f);
    }
    EXPECT_EQ(bar.value(), 1.0f);
    // A rate times dt, frame after frame.
    bar.set_value(0);
    int frames = 0;
    // The exact comparison can end the loop only because the last step is clamped to 1; the frame
    // limit keeps a broken clamp from hanging the test.
    while (bar.value() != 1.0f && frames < 1000) {
        bar.set_value(bar.value() + 0.45f / 60.0f);
        ++frames;
    }
    // Each step adds 0.45 / 60 = 0.0075, and 1 / 0.0075 is 133.3, so the 134th step is the first
    // to pass the top.
    EXPECT_EQ(frames, 134);
}

TEST_F(ProgressBars, ContentValuesClampAndTheFillFollowsTheValue) {
    // Names the scene that index 0 loads below, so it comes before load_scene.
    world->set_build_scenes({"main"});
    write_content("scenes/main", R"({"objects": [
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Bar", "components": [
                {"type": "RectTransform", "anchor_min": [0, 1], "anchor_max": [0, 1], "pivot": [0, 1],
                 "anchored_position": [100, -100], "size": [400, 40]},
                {"type": "ProgressBar", "value": 2, "fill_color": "#00FF00"}]}]},
        {"name": "Customer", "children": [{"name": "BarHolder", "components": [
            {"type": "ProgressBar", "value": -1, "world_size": [0.8, 0.1]}]}]}]})");
    world->load_scene(0);
    auto* screen = world->find("Bar")->get_component<rt::ProgressBar>();
    auto* over_head = world->find("BarHolder")->get_component<rt::ProgressBar>();
    EXPECT_EQ(screen->value(), 1.0f);
    EXPECT_EQ(over_head->value(), 0.0f);
    EXPECT_TRUE(screen->screen_space());
    EXPECT_FALSE(over_head->screen_space());
    EXPECT_EQ(over_head->world_size, glm::vec2(0.8f, 0.1f));

    // The bar spans x 100 to 500, and a quarter of its 400 units fills 100 to 200 from the left.
    // The height stays whole.
    screen->set_value(0.25f);
    const rt::ScreenRect fill = screen->fill_rect();
    EXPECT_NEAR(fill.min.x, 100, 1e-3f);
    EXPECT_NEAR(fill.max.x, 200, 1e-3f);
    EXPECT_NEAR(fill.min.y, 100, 1e-3f);
    EXPECT_NEAR(fill.max.y, 140, 1e-3f);
    expect_no_errors();
}

TEST_F(ProgressBars, OtherFractionsClampToo) {
    rt::Image image;
    image.set_fill_amount(3);
    EXPECT_EQ(image.fill_amount(), 1.0f);
    image.set_alpha(-1);
    EXPECT_EQ(image.alpha(), 0.0f);
}

}  // namespace
