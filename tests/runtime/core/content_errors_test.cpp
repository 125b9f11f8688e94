// Broken content files, each with the exact message it must give; and nothing is attached on failure.
#include <gtest/gtest.h>

#include "recorder.hpp"
#include "runtime/content/loader.hpp"
#include "runtime/content/resources.hpp"
#include "runtime/reflect/values.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

// Each test writes JSON as scene or prefab content, loads it through the world, and checks either
// the text of the ContentError or the objects that were built. Setup registers the component types
// before anything is loaded, makes the main scene build index 0, and writes one valid prefab that
// scenes can instantiate. Error texts share one form: the file, the JSON path of the offending
// value, then what was expected or found. The recorder journal is shared state, so a test that
// reads it clears it first.
class ContentErrors : public testing_support::WorldTest {
protected:
    void SetUp() override {
        core_tests::register_test_types();
        world->set_build_scenes({"main"});
        // The prefab has its own id and a named child, so tests can address the instance by a new
        // id and reach the child by name. Update logging is off to keep frame notes out of the
        // journal.
        write_content("prefabs/Good", R"({"object": {"name": "Good", "id": "g", "children": [{"name": "Kid"}],
            "components": [{"type": "Recorder", "label": "good", "log_updates": false}]}})");
    }
};

// A null message means that the scene must load. Otherwise the message is the required beginning
// of the error text.
struct Case {
    const char* scene;
    const char* message;
};

TEST_F(ContentErrors, EachBreakageNamesFilePathAndWhatWasFound) {
    // Paths count from zero and go down to the exact value, so a wrong label in the first
    // component of the first object is /objects/0/components/0/label. A repeated id is reported at
    // its second use. Unknown keys are refused on an object and on a component but accepted at the
    // top level of a scene, which is what the row with a null message shows.
    const Case cases[] = {
        {R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "label": 3}]}]})",
         "scenes/main.json: /objects/0/components/0/label: expected a string, found the integer 3"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         "scenes/main.json: /objects/0/components/0/type: expected a registered component type, found the string \"Nope\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "lable": "x"}]}]})",
         "scenes/main.json: /objects/0/components/0/lable: unknown field of Recorder (known: label, log_updates)"},
        {R"({"objects": [{"name": "A", "position": [1, 2]}]})",
         "scenes/main.json: /objects/0/position: expected an array of 3 numbers, found an array of 2"},
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "active": "yes"}]}]})",
         "scenes/main.json: /objects/0/children/0/active: expected true or false, found the string \"yes\""},
        {R"({"objects": [{"name": "A", "colour": 1}]})",
         "scenes/main.json: /objects/0/colour: unknown key (an object has id, name, tag, active, position, rotation, scale, components, children, prefab, overrides)"},
        {R"({"objects": [{"prefab": "prefabs/Missing"}]})",
         "scenes/main.json: /objects/0/prefab: no prefab 'prefabs/Missing'"},
        {R"({"objects": [{"prefab": "../secrets"}]})",
         "scenes/main.json: /objects/0/prefab: expected a resource path under the content folder, found the string \"../secrets\""},
        {R"({"objects": [{"prefab": "/etc/passwd"}]})",
         "scenes/main.json: /objects/0/prefab: expected a resource path under the content folder, found the string \"/etc/passwd\""},
        {R"({"objects": [{"prefab": "prefabs/Good", "overrides": {"Nobody": {"active": false}}}]})",
         "scenes/main.json: /objects/0/overrides/Nobody: the prefab instance has no descendant 'Nobody'"},
        {R"({"objects": [{"name": "A", "id": "x"}, {"name": "B", "id": "x"}]})",
         "scenes/main.json: /objects/1/id: the id 'x' is used twice"},
        {R"({"objects": [{"name": "A"}], "extra": 1, "objects2": []})", nullptr},
        {R"({"objects": {"name": "A"}})",
         "scenes/main.json: /: expected a scene file {\"objects\": [...]}, found an object"},
        {R"({"objects": [)", "scenes/main.json: /: not valid JSON"},
    };
    for (const Case& c : cases) {
        write_content("scenes/main", c.scene);
        // Dropping cached resources makes each row load the text just written and not that of the
        // row before.
        world->resources().clear_cache();
        // This has to come before the comparison below, which builds a std::string from the
        // message and may not be given a null pointer.
        if (!c.message) {
            EXPECT_NO_THROW(world->load_scene(0)) << c.scene;
            continue;
        }
        try {
            world->load_scene(0);
            // Reached only when the load did not throw. An exception of another type is not caught
            // below and fails the test as well.
            ADD_FAILURE() << "no error for " << c.scene;
        } catch (const rt::ContentError& e) {
            // Only as many characters as the expected message has are compared, so details that
            // follow, such as a parser's explanation after "not valid JSON", do not matter.
            EXPECT_EQ(std::string(e.what()).substr(0, std::string(c.message).size()), c.message) << e.what();
        }
    }
}

TEST_F(ContentErrors, ReferencesResolveWithinTheirFile) {
    rt::registry().add<core_tests::Singleton>("Singleton");
    // The fields cover the three shapes of reference: to an object, to a component, and a list of
    // object references.
    struct Holder : rt::Component {
        rt::Ref<rt::Object> target;
        rt::Ref<core_tests::Recorder> recorder;
        std::vector<rt::Ref<rt::Object>> list;
    };
    rt::registry().add<Holder>("Holder").field("target", &Holder::target).field("recorder", &Holder::recorder)
        .field("list", &Holder::list);
    // "@a" names an object by id and "@inst/Kid" goes on to a descendant by name. The holder
    // stands before the objects it refers to, so references can be resolved only after the whole
    // file has been built.
    write_content("scenes/main", R"({"objects": [
        {"name": "H", "components": [{"type": "Holder", "target": "@inst/Kid", "recorder": "@inst", "list": ["@a", null, "@inst"]}]},
        {"name": "A", "id": "a"},
        {"prefab": "prefabs/Good", "id": "inst", "name": "Instance"}]})");
    world->load_scene(0);
    auto* h = world->find("H")->get_component<Holder>();
    EXPECT_EQ(h->target->name, "Kid");
    // The JSON names only the instance; the type of the field selects which of its components is
    // taken.
    EXPECT_EQ(h->recorder->label, "good");
    ASSERT_EQ(h->list.size(), 3u);
    EXPECT_EQ(h->list[0]->name, "A");
    // A JSON null becomes an empty reference and keeps its place in the list.
    EXPECT_FALSE(h->list[1]);
    EXPECT_EQ(h->list[2]->name, "Instance");

    // The id exists this time, but its object has no Recorder, so the error is about the component
    // and names the object, not the id.
    write_content("scenes/main", R"({"objects": [{"name": "H", "components": [{"type": "Holder", "recorder": "@a"}]}, {"name": "A", "id": "a"}]})");
    try {
        world->load_scene(0);
        ADD_FAILURE();
    } catch (const rt::ContentError& e) {
        EXPECT_STREQ(e.what(), "scenes/main.json: /objects/0/components/0/recorder: the object 'A' has no component of the referenced type");
    }
}

TEST_F(ContentErrors, AFailedLoadLeavesTheRunningSceneAlone) {
    write_content("scenes/main", R"({"objects": [{"name": "Old", "components": [{"type": "Recorder", "label": "old", "log_updates": false}]}]})");
    world->load_scene(0);
    // The notes from loading the old scene are dropped, so the journal check at the end covers the
    // failed load alone.
    core_tests::journal().clear();
    // The valid object comes before the broken one, so a loader that attached objects as it went
    // would leave New behind.
    write_content("scenes/main", R"({"objects": [{"name": "New", "components": [{"type": "Recorder", "label": "new"}]}, {"name": "Bad", "components": [{"type": "Nope"}]}]})");
    EXPECT_THROW(world->load_scene(0), rt::ContentError);
    // A failed load must find its errors before it tears down the running scene.
    EXPECT_NE(world->find("Old"), nullptr);
    EXPECT_EQ(world->find("New"), nullptr);
    EXPECT_TRUE(core_tests::journal().empty());  // the half-built objects were never created
}

TEST_F(ContentErrors, PrefabOverridesMergeOntoTheInstance) {
    write_content("scenes/main", R"({"objects": [{"prefab": "prefabs/Good", "name": "Copy", "position": [1, 0, 0],
        "components": [{"type": "Recorder", "label": "changed"}],
        "overrides": {"Kid": {"name": "Renamed", "active": false}}}]})");
    world->load_scene(0);
    auto* copy = world->find("Copy");
    ASSERT_NE(copy, nullptr);
    // The instance's Recorder entry merges into the prefab's component of that type instead of
    // adding a second one.
    EXPECT_EQ(copy->components().size(), 1u);
    EXPECT_EQ(copy->get_component<core_tests::Recorder>()->label, "changed");
    // The override is keyed by the prefab's name for the child, Kid, while lookups afterwards use
    // the new name. Searching from an object also finds this inactive child.
    ASSERT_NE(copy->find("Renamed"), nullptr);
    EXPECT_FALSE(copy->find("Renamed")->active_self());
}

TEST_F(ContentErrors, APrefabThatContainsItselfIsRefused) {
    // Writing the file raises nothing; the cycle shows up only when the prefab is built, where
    // expanding it without a check would never end.
    write_content("prefabs/Loop", R"({"object": {"name": "L", "children": [{"prefab": "prefabs/Loop"}]}})");
    try {
        world->instantiate("prefabs/Loop", {0, 0, 0});
        ADD_FAILURE();
    } catch (const rt::ContentError& e) {
        // The path points to the nested entry that closes the cycle, not to the prefab's root.
        EXPECT_STREQ(e.what(), "prefabs/Loop.json: /object/children/0/prefab: the prefab 'prefabs/Loop' contains itself");
    }
}

}  // namespace
