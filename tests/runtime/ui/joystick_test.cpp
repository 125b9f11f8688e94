// The joystick: dead zone, length limit and snapping by eight directions; the floating base under a real
// pointer, seen by update() in the frame of the press; buttons over its area; overrides and the keyboard.
#include <cmath>

#include <gtest/gtest.h>

#include "runtime/ui/button.hpp"
#include "runtime/ui/image.hpp"
#include "runtime/ui/joystick.hpp"
#include "ui_fixture.hpp"

namespace {

struct ShapeCase {
    const char* what;
    glm::vec2 raw;
    float dead_zone;
    bool snap_x, snap_y;
    glm::vec2 expected;
};

TEST(JoystickShape, DeadZoneLengthAndSnapping) {
    const float d = std::sqrt(0.5f);
    const ShapeCase cases[] = {
        {"centre", {0, 0}, 0.0f, false, false, {0, 0}},
        {"inside the dead zone", {0.05f, 0.05f}, 0.1f, false, false, {0, 0}},
        {"on the dead zone's edge", {0.1f, 0}, 0.1f, false, false, {0, 0}},
        {"just past it, unscaled", {0.12f, 0}, 0.1f, false, false, {0.12f, 0}},
        {"beyond the rim, limited to 1", {3, 4}, 0.1f, false, false, {0.6f, 0.8f}},
        {"keyboard diagonal", {1, 1}, 0.1f, false, false, {d, d}},
        {"snapped diagonal", {0.5f, 0.5f}, 0.1f, true, true, {1, 1}},
        {"snapped, near the horizontal", {0.9f, 0.2f}, 0.1f, true, true, {1, 0}},
        {"snapped, near the vertical", {0.2f, -0.9f}, 0.1f, true, true, {0, -1}},
        {"snapped, 26.6 degrees off the horizontal", {-0.6f, 0.3f}, 0.1f, true, true, {-1, 1}},
        {"snapped, 18.4 degrees off the horizontal", {-0.6f, 0.2f}, 0.1f, true, true, {-1, 0}},
        {"only x snapped", {0.5f, 0.1f}, 0.1f, true, false, {1, 0.1f}},
        {"only y snapped", {0.05f, 0.3f}, 0.1f, false, true, {0.05f, 1}},
        {"snapped inside the dead zone", {0.05f, 0.05f}, 0.1f, true, true, {0, 0}},
        {"a whole dead zone", {1, 0}, 1.0f, false, false, {0, 0}},
        {"not a number", {NAN, 0}, 0.0f, false, false, {0, 0}},
    };
    for (const auto& c : cases) {
        const glm::vec2 v = rt::Joystick::shape(c.raw, c.dead_zone, c.snap_x, c.snap_y);
        EXPECT_NEAR(v.x, c.expected.x, 1e-5f) << c.what;
        EXPECT_NEAR(v.y, c.expected.y, 1e-5f) << c.what;
    }
}

// Reads the joystick in update(), as the avatar does.
struct StickReader : rt::Component {
    rt::Ref<rt::Joystick> stick;
    std::vector<glm::vec2> seen;
    void update() override { seen.push_back(stick->value()); }
};

class JoystickUnderPointer : public ui_tests::UiTest {
  protected:
    void SetUp() override {
        rt::Object& root = canvas();
        // The lower half of the screen.
        area = &box(root, "Stick", {{0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
        stick = &area->add_component<rt::Joystick>();
        stick->dead_zone = 0.1f;
        stick->radius = 150;
        stick->handle_range = 0.5f;
        rt::Object& reader_object = world->create_object("Reader");
        reader = &reader_object.add_component<StickReader>();
        reader->stick = stick;
        frames(1);
        reader->seen.clear();
    }
    glm::vec2 last() const { return reader->seen.back(); }

    rt::Object* area = nullptr;
    rt::Joystick* stick = nullptr;
    StickReader* reader = nullptr;
};

TEST_F(JoystickUnderPointer, FloatingBaseAppearsWhereThePressStartsAndTheKnobFollows) {
    EXPECT_FALSE(stick->visible());
    world->input().queue_pointer_down({300, 1500});
    frames(1);
    EXPECT_TRUE(stick->held());
    EXPECT_TRUE(stick->visible());
    EXPECT_EQ(stick->base_center(), glm::vec2(300, 1500));
    EXPECT_EQ(last(), glm::vec2(0, 0));

    // Right by half a radius: the pointer moves between frames while held.
    world->input().set_pointer_position({375, 1500});
    frames(1);
    EXPECT_NEAR(last().x, 0.5f, 1e-5f);
    EXPECT_NEAR(last().y, 0.0f, 1e-5f);
    EXPECT_NEAR(stick->knob_center().x, 300 + 0.5f * 150 * 0.5f, 1e-3f);

    // Up (screen y decreases) past the rim: the value stops at 1, the knob at handle_range radii.
    world->input().set_pointer_position({300, 1100});
    frames(1);
    EXPECT_NEAR(last().x, 0.0f, 1e-5f);
    EXPECT_NEAR(last().y, 1.0f, 1e-5f);
    EXPECT_NEAR(stick->knob_center().y, 1500 - 150 * 0.5f, 1e-3f);

    // Inside the dead zone.
    world->input().set_pointer_position({310, 1500});
    frames(1);
    EXPECT_EQ(last(), glm::vec2(0, 0));

    world->input().queue_pointer_up({310, 1500});
    frames(1);
    EXPECT_FALSE(stick->held());
    EXPECT_FALSE(stick->visible());
    EXPECT_EQ(last(), glm::vec2(0, 0));
}

// A resting ring drawn in content under the joystick hides while the finger holds it: one ring at a time.
TEST_F(JoystickUnderPointer, TheRestingRingHidesWhileHeld) {
    rt::Object& ring = world->create_object("RestingRing");
    ring.set_parent(area);
    rt::Object& off = world->create_object("HiddenByContent");
    off.set_parent(area);
    off.set_active(false);
    world->input().queue_pointer_down({300, 1500});
    frames(1);
    EXPECT_FALSE(ring.active_self());
    world->input().queue_pointer_up({300, 1500});
    frames(1);
    EXPECT_TRUE(ring.active_self());
    EXPECT_FALSE(off.active_self()) << "a child hidden by content stays hidden";
    world->input().queue_pointer_down({300, 1500});
    frames(1);
    area->set_active(false);
    EXPECT_TRUE(ring.active_self()) << "released when the joystick goes";
}

TEST_F(JoystickUnderPointer, FixedBaseReadsThePressInItsOwnFrame) {
    stick->mode = rt::JoystickMode::Fixed;
    EXPECT_TRUE(stick->visible());
    EXPECT_EQ(stick->base_center(), glm::vec2(540, 1440));
    world->input().queue_pointer_down({540 - 150, 1440});
    frames(1);
    ASSERT_EQ(reader->seen.size(), 1u);
    EXPECT_NEAR(last().x, -1.0f, 1e-5f);
}

TEST_F(JoystickUnderPointer, PressesOutsideTheAreaOrOnAButtonDoNotStartIt) {
    rt::Object& root = *area->parent();
    rt::Object& help = square(root, "HelpButton", {900, 1700}, 120);
    help.add_component<rt::Image>();
    int clicks = 0;
    help.add_component<rt::Button>().add_listener([&] { ++clicks; });

    world->input().queue_pointer_down({300, 500});  // upper half
    frames(1);
    EXPECT_FALSE(stick->held());
    world->input().queue_pointer_up({300, 500});
    frames(1);

    world->input().queue_pointer_down({900, 1700});
    frames(1);
    EXPECT_FALSE(stick->held());
    world->input().set_pointer_position({700, 1700});
    frames(1);
    EXPECT_EQ(last(), glm::vec2(0, 0));
    world->input().queue_pointer_up({900, 1700});
    frames(1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(JoystickUnderPointer, OverridesComeFirstThenThePointerThenTheKeyboard) {
    world->input().set_keyboard_stick({1, 1});
    frames(1);
    EXPECT_NEAR(last().x, std::sqrt(0.5f), 1e-5f);
    stick->snap_x = stick->snap_y = true;
    frames(1);
    EXPECT_EQ(last(), glm::vec2(1, 1));
    stick->snap_x = stick->snap_y = false;

    // A held pointer beats the keyboard.
    world->input().queue_pointer_down({300, 1500});
    frames(1);
    EXPECT_EQ(last(), glm::vec2(0, 0));

    // The automation's hold beats the pointer, and goes through the same dead zone.
    ui().set_stick_override(0.3f, -0.2f);
    frames(1);
    EXPECT_NEAR(last().x, 0.3f, 1e-5f);
    EXPECT_NEAR(last().y, -0.2f, 1e-5f);
    ui().set_stick_override(0.05f, 0.0f);
    frames(1);
    EXPECT_EQ(last(), glm::vec2(0, 0));

    // This joystick's own override beats the automation's.
    stick->set_override(-1, 0);
    frames(1);
    EXPECT_EQ(last(), glm::vec2(-1, 0));
    stick->clear_override();

    // stick 0 0 releases the hold: back to the pointer.
    ui().set_stick_override(0, 0);
    EXPECT_FALSE(ui().stick_override().has_value());
    world->input().set_pointer_position({450, 1500});
    frames(1);
    EXPECT_NEAR(last().x, 1.0f, 1e-5f);

    // A disabled joystick reads nothing, whatever drives it.
    stick->set_enabled(false);
    EXPECT_EQ(stick->value(), glm::vec2(0, 0));
    EXPECT_FALSE(stick->held());
}

TEST_F(JoystickUnderPointer, ItIsFoundForTheAutomation) {
    EXPECT_EQ(ui().joystick(), stick);
    area->set_active(false);
    EXPECT_EQ(ui().joystick(), nullptr);
}

}  // namespace
