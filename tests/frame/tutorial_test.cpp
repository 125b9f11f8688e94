// The tutorial base and its sample: shown until closed once, its layout and animation, closing; and the
// input manager, which receives presses and does nothing with them.
#include <gtest/gtest.h>

#include "frame/input_manager.hpp"
#include "frame/tutorial_panel.hpp"
#include "frame/tutorial_sample.hpp"
#include "frame/ui_manager.hpp"
#include "frame_fixture.hpp"
#include "runtime/ui/fade_group.hpp"
#include "runtime/ui/image.hpp"
#include "runtime/ui/rect_transform.hpp"
#include "runtime/ui/text.hpp"
#include "runtime/ui/ui_service.hpp"

namespace {

using namespace QelTemplate;

class Tutorials : public frame_tests::FrameScene {
  protected:
    void load() {
        load_frame_scene(add_sample_tutorial);
        frames(1);
        panel = UIManager::instance->tutorialPanel.get();
        sample = world->find_component<TutorialSample>();
    }
    rt::RectTransform& hand() { return *panel->hand->get_component<rt::RectTransform>(); }
    rt::RectTransform& text() { return *panel->instruction->get_component<rt::RectTransform>(); }
    TutorialPanel* panel = nullptr;
    TutorialSample* sample = nullptr;
};

TEST_F(Tutorials, OnceCompletedTheSampleDestroysItselfAndThePanelStaysHidden) {
    for (int stored : {1, 3}) {
        new_app();
        store().set_int("tutorial-sample", stored);
        load();
        EXPECT_EQ(sample, nullptr);
        EXPECT_TRUE(world->find("TutorialSample"));  // its object stays
        frames(40);
        EXPECT_FALSE(panel->object().active_self());
        EXPECT_EQ(panel->group().alpha(), 0.0f);
        EXPECT_EQ(store().get_int("tutorial-sample"), stored);
        expect_no_errors();
    }
}

TEST_F(Tutorials, AFreshInstallShowsTheHintAndAnimatesIt) {
    load();
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->count_key(), "tutorial-sample");
    // Bound to the tutorial panel's text and hand, reset to scale 1 and opaque white.
    EXPECT_EQ(sample->handRect.get(), &hand());
    EXPECT_EQ(sample->textRect.get(), &text());
    EXPECT_EQ(panel->hand->color, rt::Color::white());
    EXPECT_EQ(panel->instruction->color, rt::Color::white());
    EXPECT_EQ(panel->instruction->text, "TAP & HOLD TO CONTROL");
    EXPECT_EQ(text().anchored_position, glm::vec2(0, -250));
    EXPECT_EQ(hand().anchored_position, glm::vec2(0, -500));
    EXPECT_NEAR(hand().rotation(), 30.0f, 1e-3f);
    EXPECT_TRUE(panel->object().active_self());

    // Times after the hint was shown (in the frame load() ran, so one frame has passed already); the hand: 1
    // -> 1.2 in 0.3 s, -> 0.8 in 0.5 s, 1.5 s rest, again from 1; the text: 1 -> 1.1 in 2 s and back, linear.
    struct Case {
        int frames;  // more frames
        float hand, text, panel_alpha;
    };
    const Case cases[] = {
        {8, 1.1f, 1.0075f, -1},      // 0.15 s
        {17, 1.2f, 1.015f, -1},      // 0.3 s
        {32, 1.0f, 1.0275f, 1.0f},   // 0.55 s: halfway down; the fade in (0.5 s) is done
        {47, 0.8f, 1.04f, 1.0f},     // 0.8 s
        {119, 0.8f, 1.1f, 1.0f},     // 2.0 s: resting; the text at its peak
        {146, 1.1f, 1.0775f, 1.0f},  // 2.45 s: the next cycle, from 1 again
    };
    int ran = 0;
    for (const Case& c : cases) {
        frames(c.frames - ran);
        ran = c.frames;
        EXPECT_NEAR(hand().scale().x, c.hand, 2e-3f) << c.frames;
        EXPECT_NEAR(text().scale().x, c.text, 2e-3f) << c.frames;
        if (c.panel_alpha >= 0) {
            EXPECT_NEAR(panel->group().alpha(), c.panel_alpha, 1e-4f) << c.frames;
        }
    }
    expect_no_errors();
}

TEST_F(Tutorials, KillingStopsTheAnimationCountsOneCompletionAndGoesAfterTheFade) {
    load();
    frames(40);
    const float hand_scale = hand().scale().x;
    const float text_scale = text().scale().x;
    const rt::Ref<TutorialSample> ref(sample);
    sample->KillTutorial();
    EXPECT_EQ(store().get_int("tutorial-sample"), 1);
    frames(15);
    EXPECT_EQ(hand().scale().x, hand_scale);
    EXPECT_EQ(text().scale().x, text_scale);
    EXPECT_TRUE(ref);  // still fading out
    EXPECT_GT(panel->group().alpha(), 0.0f);
    frames(16);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(panel->object().active_self());

    // Shown once only.
    world->reload_scene();
    frames(40);
    EXPECT_EQ(world->find_component<TutorialSample>(true), nullptr);
    EXPECT_FALSE(UIManager::instance->tutorialPanel->object().active_self());
    expect_no_errors();
}

TEST_F(Tutorials, TheInputManagerTakesPressesAndRaisesNothing) {
    write_content("scenes/fixture",
                  R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Touch", "components": [{"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0]},
            {"type": "NonDrawingGraphic"}, {"type": "InputManager"}]}]}]})");
    world->load_scene(0);
    frames(1);
    ASSERT_TRUE(InputManager::instance);
    int raised = 0;
    InputManager::instance->onPress.AddListener([&] { ++raised; });
    InputManager::instance->onRelease.AddListener([&] { ++raised; });
    auto& ui = world->service<rt::UiService>();
    EXPECT_EQ(ui.hit_test({540, 960}), &InputManager::instance->object());
    ASSERT_TRUE(ui.tap({540, 960}));
    frames(2);
    EXPECT_EQ(raised, 0);
    EXPECT_FALSE(InputManager::instance->eventData);
    expect_no_errors();
}

}  // namespace
