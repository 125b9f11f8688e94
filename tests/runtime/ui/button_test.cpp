// Buttons: listeners bound in content call methods registered by name; code listeners; interactable
// flags; the automation's press; and the load errors of bad bindings and sprites.
#include <gtest/gtest.h>

#include "runtime/content/resources.hpp"
#include "runtime/reflect/values.hpp"
#include "runtime/ui/button.hpp"
#include "runtime/ui/fade_group.hpp"
#include "runtime/ui/image.hpp"
#include "ui_fixture.hpp"

namespace {

// Content names this component by its registered type, and its methods by string. `calls` is
// borrowed from a test's local vector and may stay null, in which case only `bumps` records the
// call.
struct Counter : rt::Component {
    std::vector<std::string>* calls = nullptr;
    int bumps = 0;
    void Bump() {
        ++bumps;
        if (calls) calls->push_back("Bump");
    }
    // Throws on purpose, so a test can watch what a click does when one listener fails partway.
    void Fail() { throw rt::NullReferenceError("call through a null reference"); }
};

class Buttons : public ui_tests::UiTest {
  protected:
    void SetUp() override {
        // Registration has to come before any load, because the scene text refers to the type
        // "Counter" and to "Bump" and "Fail" only by name.
        rt::registry().add<Counter>("Counter").method("Bump", &Counter::Bump).method("Fail", &Counter::Fail);
        world->set_build_scenes({"main"});
    }

    // A start button in the middle of the screen bound to `listeners`, and a target holding a Counter.
    std::string scene(const std::string& listeners, const std::string& sprite = "rounded") const {
        // `listeners` is pasted in as raw JSON, so a case can pass a malformed binding, while
        // `sprite` lands inside quotes. The order of objects and components matters: the error
        // paths expected in BadBindingsAreContentErrorsWithTheirPlace index into it.
        return R"({"objects": [
            {"name": "Target", "id": "target", "components": [{"type": "Counter"}]},
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                {"name": "Panel", "id": "panel", "components": [{"type": "FadeGroup"}], "children": [
                    {"name": "StartButton", "components": [
                        {"type": "RectTransform", "size": [300, 120]},
                        {"type": "Image", "sprite": ")" +
               sprite + R"("},
                        {"type": "Button", "on_click": )" +
               listeners + R"(}]}]}]}]})";
    }
    // Looks the object up by name on each call and dereferences without a check, so a scene
    // holding it must be loaded first.
    rt::Object& button() { return *world->find("StartButton"); }
    Counter& counter() { return *world->find("Target")->get_component<Counter>(); }
};

TEST_F(Buttons, ContentListenersCallTheirMethodsThenCodeListenersRun) {
    // The same target and method are bound twice on purpose: duplicates are kept, and one click
    // calls Bump once for each binding.
    write_content("scenes/main", scene(R"([{"target": "@target", "method": "Bump"},
                                            {"target": "@target", "method": "Bump"}])"));
    world->load_scene(0);
    frames(1);
    std::vector<std::string> calls;
    counter().calls = &calls;
    auto& b = *button().get_component<rt::Button>();
    const auto id = b.add_listener([&] { calls.push_back("code"); });
    // Two listeners from content plus the one added in code.
    EXPECT_EQ(b.listener_count(), 3u);

    // A real pointer: press in one frame, release in the next, on the button.
    pointer_tap({540, 960}, {545, 965});
    // The release is 5 units off the centre on each axis, well inside the button's half size of
    // 150 by 60, so it still counts as a click.
    EXPECT_EQ(calls, (std::vector<std::string>{"Bump", "Bump", "code"}));

    calls.clear();
    // The id removes just the code listener; both content bindings must survive.
    b.remove_listener(id);
    EXPECT_TRUE(ui().press(button()));
    EXPECT_EQ(calls, (std::vector<std::string>{"Bump", "Bump"}));
    expect_no_errors();
}

TEST_F(Buttons, NotInteractableOrNotShownDoesNotClick) {
    write_content("scenes/main", scene(R"([{"target": "@target", "method": "Bump"}])"));
    world->load_scene(0);
    frames(1);
    auto& b = *button().get_component<rt::Button>();
    auto& group = *world->find("Panel")->get_component<rt::FadeGroup>();

    // Each blocking condition is undone before the next is tried, so every refusal has a single
    // cause.
    b.interactable = false;
    EXPECT_EQ(ui().press(button()).reason, "'StartButton' is not interactable");
    pointer_tap({540, 960}, {540, 960});
    EXPECT_EQ(counter().bumps, 0);
    b.interactable = true;

    // The group sits on the button's parent, so this shows the flag reaching down to a button
    // whose own flag is true.
    group.interactable = false;
    pointer_tap({540, 960}, {540, 960});
    EXPECT_EQ(counter().bumps, 0);
    group.interactable = true;

    group.set_alpha(0);
    EXPECT_EQ(ui().press(button()).reason, "'StartButton' is not shown (faded out)");
    group.set_alpha(1);
    // Keeps a reference, so the steps around the deactivation do not depend on finding the button
    // by name.
    rt::Object& start = button();
    start.set_active(false);
    EXPECT_EQ(ui().press(start).reason, "'StartButton' is not shown (inactive)");
    EXPECT_EQ(ui().press(*world->find("Target")).reason, "'Target' has no button or other press handler");
    start.set_active(true);

    // Pressing a panel presses the first button in it.
    EXPECT_TRUE(ui().press(*world->find("Panel")));
    // Exactly one, from the press on the panel: none of the refused presses above left a call
    // behind.
    EXPECT_EQ(counter().bumps, 1);
}

TEST_F(Buttons, AFailingListenerIsLoggedAndTheOthersStillRun) {
    // Fail is bound first, so Bump can only run if the exception is caught for each listener and
    // not around the whole click.
    write_content("scenes/main", scene(R"([{"target": "@target", "method": "Fail"},
                                            {"target": "@target", "method": "Bump"}])"));
    world->load_scene(0);
    frames(1);
    EXPECT_TRUE(ui().press(button()));
    EXPECT_EQ(counter().bumps, 1);
    // Fatal on failure, because `back()` on an empty list is undefined behaviour.
    ASSERT_FALSE(world->log().entries().empty());
    EXPECT_NE(world->log().entries().back().text.find("Counter on 'Target'"), std::string::npos)
        << world->log().entries().back().text;
}

struct DestroyJournal : rt::Component {
    std::vector<std::string>* calls = nullptr;
    // There is no null check here, unlike in Counter, so `calls` must be set before the object can
    // be destroyed.
    void on_destroy() override { calls->push_back("destroyed"); }
};

TEST_F(Buttons, AButtonThatClosesItsOwnPanelFinishesItsClickBeforeThePanelGoes) {
    // press() runs outside a frame, where destruction would otherwise happen inside the listener.
    write_content("scenes/main", scene("[]"));
    world->load_scene(0);
    frames(1);
    std::vector<std::string> calls;
    rt::Object& panel = *world->find("Panel");
    panel.add_component<DestroyJournal>().calls = &calls;
    auto& b = *button().get_component<rt::Button>();
    b.add_listener([&] {
        // The panel is the button's parent, so this takes down the very button whose listeners are
        // running.
        world->destroy(panel);
        calls.push_back("closed");
    });
    b.add_listener([&] { calls.push_back("second"); });
    EXPECT_TRUE(ui().press(button()));
    // "second" before "destroyed" shows that destruction waits for the remaining listeners.
    EXPECT_EQ(calls, (std::vector<std::string>{"closed", "second", "destroyed"}));
    // No frame has run since the press, so the pending destruction was carried out before
    // `press()` returned.
    EXPECT_EQ(world->find("Panel"), nullptr);
    expect_no_errors();
}

TEST_F(Buttons, AReloadedSceneIsPressedAfreshAndTheStickHoldSurvives) {
    write_content("scenes/main", scene(R"([{"target": "@target", "method": "Bump"}])"));
    world->load_scene(0);
    ui().set_stick_override(0, 1);
    frames(1);
    world->reload_scene();
    frames(1);
    // The button's image is the one graphic in the scene; a second item would be left over from
    // before the reload.
    EXPECT_EQ(ui().draw_list().size(), 1u);
    pointer_tap({540, 960}, {540, 960});
    // `counter()` searches again after the reload, so no reference to the earlier scene's
    // component is used.
    EXPECT_EQ(counter().bumps, 1);
    EXPECT_EQ(ui().stick_override(), glm::vec2(0, 1));
    expect_no_errors();
}

TEST_F(Buttons, AnEnumGivenAsANumberMustBeOneOfItsValues) {
    // The text stops right after the key, so each load below completes it with a number and the
    // closing brackets.
    const std::string label = R"({"objects": [{"name": "Label", "components": [{"type": "Text", "alignment": )";
    // With left, center and right as 0, 1 and 2, this is the highest valid number.
    write_content("scenes/main", label + "2}]}]}");
    EXPECT_NO_THROW(world->load_scene(0));
    write_content("scenes/main", label + "7}]}]}");
    // The first load succeeded under the same name, so the cache is emptied to have the rewritten
    // text read.
    world->resources().clear_cache();
    try {
        world->load_scene(0);
        ADD_FAILURE() << "alignment 7 loaded";
    } catch (const rt::ContentError& e) {
        EXPECT_STREQ(e.what(), "scenes/main.json: /objects/0/components/0/alignment: expected one of TextAlignment "
                               "(left, center, right), found the integer 7");
    }
}

TEST_F(Buttons, BadBindingsAreContentErrorsWithTheirPlace) {
    struct Case {
        std::string listeners;
        std::string sprite;
        std::string message;
    };
    // Object 1 is the canvas, then its panel, then the button, whose components are 0
    // RectTransform, 1 Image and 2 Button. Hence "2/on_click" for bindings and "1/sprite" for the
    // image.
    const std::string at = "scenes/main.json: /objects/1/children/0/children/0/components/";
    const Case cases[] = {
        {R"([{"target": "@target", "method": "Bunp"}])", "rounded",
         at + "2/on_click/0/method: no component of 'Target' has a method 'Bunp' (its methods: Bump, Fail)"},
        {R"([{"target": "@panel", "method": "Bump"}])", "rounded",
         at + "2/on_click/0/method: no component of 'Panel' has a method 'Bump' (it has none)"},
        {R"([{"target": "@nobody", "method": "Bump"}])", "rounded",
         at + "2/on_click/0/target: no object with id 'nobody' in this file"},
        {R"([{"target": "target", "method": "Bump"}])", "rounded",
         at + "2/on_click/0/target: expected a reference \"@id\", found the string \"target\""},
        {R"([{"target": "@target"}])", "rounded", at + "2/on_click/0: a listener needs a \"method\" name"},
        {R"([{"target": "@target", "method": "Bump", "args": 1}])", "rounded",
         at + "2/on_click/0/args: unknown key of a listener (known: target, method)"},
        {R"({"target": "@target"})", "rounded", at + "2/on_click: expected an array of listeners"},
        {"[]", "squircle", at + "1/sprite: expected a sprite name (\"\" or one of rounded, circle,"},
    };
    for (const auto& c : cases) {
        write_content("scenes/main", scene(c.listeners, c.sprite));
        try {
            world->load_scene(0);
            // Reached only if the load did not throw; it records the failure and lets the
            // remaining cases run.
            ADD_FAILURE() << "no error for " << c.listeners << " " << c.sprite;
        } catch (const rt::ContentError& e) {
            // Compares only as many characters as the expected text has, since the sprite case
            // gives just the start of its list of names.
            EXPECT_EQ(std::string(e.what()).substr(0, c.message.size()), c.message) << e.what();
        }
    }
}

}  // namespace
