// Rectangle layout: anchors, pivot, anchored position, stretched sizes, nesting, scale and rotation, and
// the canvas scaled to the screen.
#include <gtest/gtest.h>

#include "ui_fixture.hpp"

namespace {

using ui_tests::Box;

// Boxes are built under a canvas and the rectangles the layout resolves are compared with
// hand-worked numbers. Anchors, pivot and position are given with y up, while the results have
// their origin at the top left, so the expected y values are flipped against a canvas 1920 units
// high. The first tests use the default screen and its 1080 x 1920 canvas. The later ones change
// the screen through the UI service and expect existing boxes to follow without being rebuilt.
struct LayoutCase {
    // Doubles as the created object's name and as the message of a failed expectation, so a
    // failure names its row.
    const char* what;
    Box box;
    glm::vec3 scale{1.0f};
    // Degrees, as the quarter turn row shows with 90.
    float rotation = 0.0f;
    glm::vec2 min, max;  // expected screen rectangle, origin top left
};

class Layout : public ui_tests::UiTest {};

// Compares each axis on its own, so a failure tells whether x or y is off. The tolerance absorbs
// float rounding and is far below one canvas unit.
void expect_near(glm::vec2 actual, glm::vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

TEST_F(Layout, AnchorsPivotAndPositionUnderTheScreen) {
    // Size is added to the span between the anchors. With equal anchors the span is zero and size
    // is the whole extent; with anchors 0 to 1 a size of -100 leaves 1080 - 100 = 980, centred as
    // 50 to 1030. Upward offsets are subtracted from the height: a 50 high box at y 20 covers 20
    // to 70 from the bottom, which is 1850 to 1900 from the top.
    const LayoutCase cases[] = {
        {"centred",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}},
         {1, 1, 1},
         0,
         {440, 910},
         {640, 1010}},
        {"bottom left, y up",
         {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}},
         {1, 1, 1},
         0,
         {10, 1850},
         {110, 1900}},
        {"top right", {{1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}}, {1, 1, 1}, 0, {970, 20}, {1070, 70}},
        {"stretched fills",
         {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
         {1, 1, 1},
         0,
         {0, 0},
         {1080, 1920}},
        {"stretched with insets",
         {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -200}},
         {1, 1, 1},
         0,
         {50, 100},
         {1030, 1820}},
        {"lower half band",
         {{0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
         {1, 1, 1},
         0,
         {0, 960},
         {1080, 1920}},
        {"pivot top left at the centre",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {100, 100}},
         {1, 1, 1},
         0,
         {540, 960},
         {640, 1060}},
        {"pivot bottom right at the centre",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {1, 0}, {0, 0}, {100, 100}},
         {1, 1, 1},
         0,
         {440, 860},
         {540, 960}},
        {"title moved up 1000",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1000}, {100, 100}},
         {1, 1, 1},
         0,
         {490, -90},
         {590, 10}},
        {"scaled about the pivot",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}},
         {2, 2, 1},
         0,
         {440, 860},
         {640, 1060}},
        {"scaled about a corner pivot",
         {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 100}},
         {2, 2, 1},
         0,
         {0, 1720},
         {200, 1920}},
        {"quarter turn",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}},
         {1, 1, 1},
         90,
         {490, 860},
         {590, 1060}},
        {"scaled to nothing",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}},
         {0, 0, 0},
         0,
         {540, 960},
         {540, 960}},
    };
    rt::Object& root = canvas();
    // The boxes pile up under one canvas, and no row allows for the ones before it: siblings must
    // not affect each other's layout.
    for (const auto& c : cases) {
        rt::Object& o = box(root, c.what, c.box);
        auto& r = *o.get_component<rt::RectTransform>();
        r.set_scale(c.scale);
        r.set_rotation(c.rotation);
        // The result is the upright bound of the turned and scaled box. At 90 degrees the 200 x
        // 100 box therefore reports 100 x 200, from (490, 860) to (590, 1060).
        const rt::ScreenRect rect = r.screen_rect();
        expect_near(rect.min, c.min, c.what);
        expect_near(rect.max, c.max, c.what);
    }
}

TEST_F(Layout, CornersRunFromBottomLeftClockwise) {
    // The lower edge is 20 units above the canvas bottom, so the bottom corners have y = 1920 - 20
    // = 1900 and the top ones 1850. The larger y is the lower one on screen.
    rt::Object& o = box(canvas(), "Box", {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}});
    const auto corners = o.get_component<rt::RectTransform>()->world_corners();
    expect_near(corners[0], {10, 1900}, "bottom left");
    expect_near(corners[1], {10, 1850}, "top left");
    expect_near(corners[2], {110, 1850}, "top right");
    expect_near(corners[3], {110, 1900}, "bottom right");
}

TEST_F(Layout, ChildrenLayOutInTheirParentsRectangle) {
    rt::Object& root = canvas();
    // Covers (340, 760) to (740, 1160), the base for the children's numbers below. Its bottom
    // right corner is (740, 1160), so a 50 unit box centred there starts at (715, 1135).
    rt::Object& panel = box(root, "Panel", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400}});
    // Anchored at the panel's bottom right corner, centred on it.
    rt::Object& corner = box(panel, "Corner", {{1, 0}, {1, 0}, {0.5f, 0.5f}, {0, 0}, {50, 50}});
    // Stretched over the panel's top half.
    rt::Object& top = box(panel, "Top", {{0, 0.5f}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    // An object without a rectangle shares its parent's.
    rt::Object& plain = world->create_object("Plain", &panel);
    // Resolves against the panel through the plain object: 400 - 40 = 360 a side, inset 20 from
    // each panel edge.
    rt::Object& inner = box(plain, "Inner", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}});

    // Asks for the rectangle anew on each call, so the checks after the parent changes never see
    // an earlier result.
    auto rect = [](rt::Object& o) { return o.get_component<rt::RectTransform>()->screen_rect(); };
    expect_near(rect(corner).min, {715, 1135}, "corner min");
    expect_near(rect(corner).max, {765, 1185}, "corner max");
    expect_near(rect(top).min, {340, 760}, "top min");
    expect_near(rect(top).max, {740, 960}, "top max");
    expect_near(rect(inner).min, {360, 780}, "inner min");
    expect_near(rect(inner).max, {720, 1140}, "inner max");

    // Moving, growing and turning the parent carries the children along.
    auto& p = *panel.get_component<rt::RectTransform>();
    p.set_anchored_position({100, 0});
    expect_near(rect(corner).min, {815, 1135}, "after the move");
    // Only y is replaced; the x of 100 from the move before stays, hence 815 again. Negative is
    // downward, so the corner's screen y grows from 1135 to 1235.
    p.set_anchored_y(-100);
    expect_near(rect(corner).min, {815, 1235}, "after the vertical move");
    p.set_anchored_position({0, 0});
    // The panel shrinks about its centred pivot, so its right edge goes from 740 to 640 and the
    // corner box starts at 640 - 25 = 615. The height is unchanged, and so is y.
    p.set_size({200, 400});
    expect_near(rect(corner).min, {615, 1135}, "after the resize");
    p.set_size({400, 400});
    // Half a turn about the panel's centre carries its bottom right corner to where the top left
    // was, (340, 760), so the corner box now starts 25 before that on both axes.
    p.set_rotation(180);
    expect_near(rect(corner).min, {315, 735}, "after the half turn");
    // The size is measured in the box's own axes, so the parent's half turn leaves it alone: 50
    // for the corner, and half of the panel's 400 for the top.
    EXPECT_NEAR(corner.get_component<rt::RectTransform>()->rect_size().x, 50, 1e-4);
    EXPECT_NEAR(top.get_component<rt::RectTransform>()->rect_size().y, 200, 1e-4);
}

TEST_F(Layout, TheCanvasFollowsTheScreen) {
    struct ScreenCase {
        glm::vec2 screen;
        float match;
        float scale;
        glm::vec2 canvas;
    };
    // Scale is pixels per canvas unit. Matching the height gives 1200 / 1920 = 0.625 and a canvas
    // width of 540 / 0.625 = 864; matching the width gives 540 / 1080 = 0.5 and a height of 2400.
    // Both portrait rows with a match of 0.5 have equal ratios on the two axes, so they don't pin
    // down how unequal ones blend.
    const ScreenCase cases[] = {
        {{1080, 1920}, 0.5f, 1.0f, {1080, 1920}},
        {{540, 960}, 0.5f, 0.5f, {1080, 1920}},          // the default window: the reference exactly
        {{540, 1200}, 1.0f, 0.625f, {864, 1920}},        // taller screen, matching the height
        {{540, 1200}, 0.0f, 0.5f, {1080, 2400}},         // taller screen, matching the width
        {{1536, 2048}, 1.0f, 1.0666667f, {1440, 1920}},  // tablet
        // Landscape follows the height whatever the portrait match: the full 1920 rows, wider.
        {{1280, 720}, 0.5f, 0.375f, {3413.3333f, 1920}},
        {{1920, 1080}, 0.0f, 0.5625f, {3413.3333f, 1920}},
    };
    rt::Object& root = canvas();
    rt::Object& fill = box(root, "Fill", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    rt::Object& corner = box(root, "Corner", {{1, 0}, {1, 0}, {1, 0}, {0, 0}, {100, 100}});
    for (const auto& c : cases) {
        ui().set_screen_size(c.screen);
        ui().set_match_width_or_height(c.match);
        EXPECT_NEAR(ui().canvas_scale(), c.scale, 1e-4);
        expect_near(ui().canvas_size(), c.canvas, "canvas size");
        // Rectangles are in canvas units, not pixels, so the stretched box ends at the canvas size
        // rather than the screen size.
        expect_near(fill.get_component<rt::RectTransform>()->screen_rect().max, c.canvas, "fill");
        // Anchored to the bottom right corner wherever the corner is.
        expect_near(corner.get_component<rt::RectTransform>()->screen_rect().max, c.canvas, "corner");
        expect_near(ui().screen_to_canvas(c.screen), c.canvas, "screen to canvas");
    }
}

// A picture drawn at the framebuffer's pixels (three times the window on a dense phone) lays the UI out
// there while it is drawn, and the screen is as it was afterwards; drawing is no input, so a recording
// notes only the screen the player's window has.
TEST_F(Layout, DrawingAtAPicturesSizeIsNoInputAndLeavesTheScreenAsItWas) {
    rt::InputJournal journal;
    world->input().set_journal(&journal);
    ui().set_screen_size({390, 844});
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0].kind, rt::InputEvent::Kind::ScreenSize);
    const float scale = ui().canvas_scale();
    {
        // The override lasts as long as this object, so the inner braces decide when the old size
        // returns. Both sides are three times the window's, which is why the scale triples and the
        // canvas keeps its size.
        const rt::UiService::DrawingAt drawing(ui(), {1170, 2532});
        EXPECT_EQ(ui().screen_size(), glm::vec2(1170, 2532));
        EXPECT_NEAR(ui().canvas_scale(), 3 * scale, 1e-4);
        expect_near(ui().canvas_size(), glm::vec2(390, 844) / scale, "the same canvas, drawn finer");
    }
    EXPECT_EQ(ui().screen_size(), glm::vec2(390, 844));
    // Compared exactly, as the scale must come back as the very same float.
    EXPECT_EQ(ui().canvas_scale(), scale);
    // Setting the size already in force must add no second entry.
    ui().set_screen_size({390, 844});
    EXPECT_EQ(journal.size(), 1u) << "the draw noted an input, or the same screen was noted again";
    // The journal is a local of this test, while the world belongs to the fixture and outlives it,
    // so the pointer has to be cleared first.
    world->input().set_journal(nullptr);
}

}  // namespace
