// Which press target a point reaches: draw order (later siblings, then children, on top; canvases by sort
// order), invisible press areas, labels letting presses through, fade groups that block nothing.
#include <gtest/gtest.h>

#include "runtime/reflect/values.hpp"
#include "runtime/ui/button.hpp"
#include "runtime/ui/fade_group.hpp"
#include "runtime/ui/image.hpp"
#include "runtime/ui/text.hpp"
#include "ui_fixture.hpp"

namespace {

// A press area that draws nothing.
struct PressArea : rt::Graphic {
    bool draws() const override { return false; }
};

struct Recorder : rt::Component, rt::PointerHandler {
    std::vector<std::string> events;
    void on_pointer_down(const rt::PointerEventData&) override { events.push_back("down"); }
    void on_pointer_up(const rt::PointerEventData&) override { events.push_back("up"); }
    void on_pointer_click(const rt::PointerEventData&) override { events.push_back("click"); }
};

class HitTesting : public ui_tests::UiTest {
  protected:
    // A square press target with an image, named by what it is.
    rt::Object& target(rt::Object& parent, const std::string& name, glm::vec2 center, float side = 200) {
        rt::Object& o = square(parent, name, center, side);
        o.add_component<rt::Image>();
        o.add_component<Recorder>();
        return o;
    }
    std::string hit(glm::vec2 p) {
        rt::Object* o = ui().hit_test(p);
        return o ? o->name : "-";
    }
};

TEST_F(HitTesting, DrawOrderDecides) {
    rt::Object& root = canvas();
    rt::Object& back = target(root, "Back", {500, 500}, 400);
    target(root, "Front", {600, 500}, 200);  // a later sibling overlapping Back's right side
    rt::Object& child = target(back, "Child", {400, 500}, 100);
    rt::Object& behind_child = target(root, "Sibling", {1000, 1000}, 100);
    target(behind_child, "GrandChild", {1000, 1000}, 50);

    struct Case {
        glm::vec2 at;
        const char* expected;
    };
    const Case cases[] = {
        {{320, 500}, "Back"},          // only Back there
        {{650, 500}, "Front"},         // Front drawn after Back
        {{400, 500}, "Child"},         // children above their parent
        {{1000, 1000}, "GrandChild"},  // deeper still
        {{1040, 1040}, "Sibling"},     // outside the grandchild
        {{100, 1800}, "-"},            // nothing there
    };
    for (const auto& c : cases) EXPECT_EQ(hit(c.at), c.expected) << c.at.x << ", " << c.at.y;

    child.set_active(false);
    EXPECT_EQ(hit({400, 500}), "Back");
}

TEST_F(HitTesting, InvisibleAreasTakePressesAndLabelsLetThemThrough) {
    rt::Object& root = canvas();
    target(root, "Under", {500, 500}, 400);

    rt::Object& clear = square(root, "Clear", {400, 400}, 100);
    clear.add_component<rt::Image>().color = rt::Color::clear();
    clear.add_component<Recorder>();

    rt::Object& area = square(root, "Area", {600, 400}, 100);
    area.add_component<PressArea>();
    area.add_component<Recorder>();

    rt::Object& label = square(root, "Label", {500, 600}, 100);
    label.add_component<rt::Text>().text = "LEVEL 1";
    label.add_component<Recorder>();

    rt::Object& off = square(root, "NotATarget", {400, 600}, 100);
    off.add_component<rt::Image>().raycast_target = false;
    off.add_component<Recorder>();

    EXPECT_EQ(hit({400, 400}), "Clear");
    EXPECT_EQ(hit({600, 400}), "Area");
    EXPECT_EQ(hit({500, 600}), "Under");
    EXPECT_EQ(hit({400, 600}), "Under");

    // A graphic with no handler still takes the press: nothing receives it, nothing below either.
    rt::Object& blocker = square(root, "Blocker", {650, 650}, 50);
    blocker.add_component<rt::Image>();
    EXPECT_EQ(hit({650, 650}), "-");
    EXPECT_EQ(ui().raycast({650, 650}), blocker.get_component<rt::Graphic>());

    // The press reaches the nearest handler above the graphic hit.
    rt::Object& icon = square(clear, "Icon", {400, 400}, 40);
    icon.add_component<rt::Image>();
    EXPECT_EQ(hit({400, 400}), "Clear");

    // Scaled to nothing, or turned away from the point, a rectangle covers nothing there.
    area.set_local_scale(glm::vec3(0));
    EXPECT_EQ(hit({600, 400}), "Under");
}

TEST_F(HitTesting, FadeGroupsThatBlockNothingLetPressesThrough) {
    rt::Object& root = canvas();
    target(root, "Under", {500, 500}, 400);
    rt::Object& panel = box(root, "Panel", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    auto& group = panel.add_component<rt::FadeGroup>();
    rt::Object& inside = target(panel, "Inside", {500, 500}, 100);

    EXPECT_EQ(hit({500, 500}), "Inside");
    // Faded out but still blocking, as panels are while they fade.
    group.set_alpha(0);
    EXPECT_EQ(hit({500, 500}), "Inside");
    group.blocks_raycasts = false;
    EXPECT_EQ(hit({500, 500}), "Under");

    // A nested group cannot turn blocking back on, unless it ignores its parents.
    auto& inner = inside.add_component<rt::FadeGroup>();
    EXPECT_EQ(hit({500, 500}), "Under");
    inner.ignore_parent_groups = true;
    EXPECT_EQ(hit({500, 500}), "Inside");
    EXPECT_EQ(rt::effective_alpha(inside), 1.0f);
    inner.ignore_parent_groups = false;
    EXPECT_EQ(rt::effective_alpha(inside), 0.0f);

    // A disabled group counts for nothing.
    group.set_enabled(false);
    EXPECT_EQ(hit({500, 500}), "Inside");
}

TEST_F(HitTesting, AlphaMultipliesDownTheTree) {
    rt::Object& root = canvas();
    rt::Object& a = box(root, "A", {});
    a.add_component<rt::FadeGroup>().set_alpha(0.5f);
    rt::Object& b = box(a, "B", {});
    b.add_component<rt::FadeGroup>().set_alpha(0.5f);
    rt::Object& c = box(b, "C", {});
    c.add_component<rt::Image>();
    EXPECT_FLOAT_EQ(rt::effective_alpha(c), 0.25f);
    const auto items = ui().draw_list();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_FLOAT_EQ(items[0].alpha, 0.25f);
}

TEST_F(HitTesting, CanvasesStackBySortOrderThenHierarchy) {
    rt::Object& overlay = canvas("Overlay", 10);
    rt::Object& base = canvas("Base", 0);
    rt::Object& late = canvas("Late", 0);
    target(overlay, "OnOverlay", {500, 500});
    target(base, "OnBase", {500, 500});
    target(late, "OnLate", {500, 500});
    target(base, "OnlyBase", {900, 900});
    target(late, "OnlyLate", {900, 900});
    EXPECT_EQ(hit({500, 500}), "OnOverlay");
    EXPECT_EQ(hit({900, 900}), "OnlyLate");
    overlay.get_component<rt::Canvas>()->sort_order = -1;
    EXPECT_EQ(hit({500, 500}), "OnLate");
    late.set_active(false);
    EXPECT_EQ(hit({500, 500}), "OnBase");
}

TEST_F(HitTesting, APointerPressReleaseAndClickReachTheTarget) {
    rt::Object& root = canvas();
    rt::Object& a = target(root, "A", {300, 300});
    rt::Object& b = target(root, "B", {800, 300});
    auto& ra = *a.get_component<Recorder>();
    auto& rb = *b.get_component<Recorder>();

    pointer_tap({300, 300}, {320, 310});
    EXPECT_EQ(ra.events, (std::vector<std::string>{"down", "up", "click"}));
    EXPECT_EQ(ui().pressed_target(), nullptr);

    // Released elsewhere: the pressed target hears the release, nobody clicks.
    ra.events.clear();
    pointer_tap({300, 300}, {800, 300});
    EXPECT_EQ(ra.events, (std::vector<std::string>{"down", "up"}));
    EXPECT_TRUE(rb.events.empty());

    // The automation's tap and press, at once.
    ra.events.clear();
    EXPECT_TRUE(ui().tap({800, 300}));
    EXPECT_EQ(rb.events, (std::vector<std::string>{"down", "up", "click"}));
    EXPECT_TRUE(ui().press(a));
    EXPECT_EQ(ra.events, (std::vector<std::string>{"down", "up", "click"}));
    const rt::PressResult miss = ui().tap({50, 1900});
    EXPECT_FALSE(miss);
    EXPECT_EQ(miss.reason, "nothing takes presses at (50, 1900)");
    expect_no_errors();
}

}  // namespace

namespace {

// Press areas declared by other folders take the shared graphic fields by inheriting "Graphic".
struct ContentPressArea : rt::Graphic {
    bool draws() const override { return false; }
};

class ContentPressAreas : public ui_tests::UiTest {};

TEST_F(ContentPressAreas, InheritTheGraphicFieldsAndTakePresses) {
    rt::registry().add<ContentPressArea>("ContentPressArea").inherit("Graphic");
    rt::registry().add<Recorder>("PressRecorder");
    world->set_build_scenes({"main"});
    write_content("scenes/main", R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
        "children": [{"name": "InputArea", "components": [
            {"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0]},
            {"type": "ContentPressArea", "color": "#FFFFFF00", "raycast_target": true},
            {"type": "PressRecorder"}]}]}]})");
    world->load_scene(0);
    auto* area = world->find("InputArea")->get_component<ContentPressArea>();
    EXPECT_EQ(area->color, (rt::Color{1, 1, 1, 0}));
    EXPECT_EQ(ui().hit_test({10, 10}), &area->object());
    // Listed for the renderer, which skips what draws nothing.
    const auto items = ui().draw_list();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_FALSE(static_cast<rt::Graphic*>(items[0].component)->draws());
    // The Graphic base alone is not a component content can add.
    write_content("scenes/main", R"({"objects": [{"name": "A", "components": [{"type": "Graphic"}]}]})");
    EXPECT_THROW(world->load_scene(0), rt::ContentError);
}

}  // namespace
