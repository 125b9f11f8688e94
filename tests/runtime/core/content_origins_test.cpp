// The loader's record of where each built object and component was declared: through prefab instances,
// the instance entry's own keys, overrides and children appended by the instance.
#include <gtest/gtest.h>

#include "recorder.hpp"
#include "runtime/content/loader.hpp"
#include "runtime/content/origins.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

// Scenes and prefabs are built with a ContentOrigins record passed in, and the record is then
// asked where each object or component was declared. This helper flattens the places to "file
// path" strings so that whole lists can be compared. The lists run from the innermost prefab
// declaration to the scene's own entry. For content inside an instance, the file part holds the
// chain of instances that led there, joined by " > ".
std::vector<std::string> places(const std::vector<rt::ContentPlace>& v) {
    std::vector<std::string> out;
    for (auto& p : v) out.push_back(p.file + " " + p.path);
    return out;
}

// The fixture only writes the files. Each test builds them itself with its own record.
class ContentOrigins : public testing_support::WorldTest {
  protected:
    void SetUp() override {
        core_tests::register_test_types();
        write_content("prefabs/Box",
                      R"({"object": {"name": "Box", "components": [{"type": "Recorder", "label": "a"}],
            "children": [{"name": "Kid", "components": [{"type": "Recorder", "label": "k"}]}]}})");
        // This prefab holds nothing but an instance of the other one, which gives a chain of two
        // instances when a scene uses it.
        write_content("prefabs/Outer",
                      R"({"object": {"name": "Outer", "children": [{"prefab": "prefabs/Box"}]}})");
        // The three roots cover an instance with its own keys, an added child and an override,
        // then a nested instance, then a plain object without a prefab.
        write_content("scenes/main", R"({"objects": [
            {"prefab": "prefabs/Box", "name": "B1", "components": [{"type": "Recorder", "label": "b"}],
             "children": [{"name": "Extra"}],
             "overrides": {"Kid": {"active": false, "components": [{"type": "Recorder", "label": "kk"}]}}},
            {"prefab": "prefabs/Outer"},
            {"name": "Plain"}]})");
    }
};

TEST_F(ContentOrigins, EveryDeclarationIsRecordedFirstToLastThroughTheInstances) {
    rt::ContentOrigins origins;
    const auto roots = rt::build_scene(*world, "scenes/main", &origins);
    // The tests below index the roots in file order, so a wrong count has to stop here.
    ASSERT_EQ(roots.size(), 3u);
    const rt::Object& b1 = *roots[0];
    const rt::Object& kid = *b1.find("Kid");
    const rt::Object& extra = *b1.find("Extra");

    EXPECT_EQ(places(origins.of(b1)),
              (std::vector<std::string>{"scenes/main.json /objects/0 > prefabs/Box.json /object",
                                        "scenes/main.json /objects/0"}));
    // The instance's entry merged into the prefab's component, so one component has two
    // declarations.
    EXPECT_EQ(places(origins.of(*b1.get_component<core_tests::Recorder>())),
              (std::vector<std::string>{"scenes/main.json /objects/0 > prefabs/Box.json /object/components/0",
                                        "scenes/main.json /objects/0/components/0"}));
    EXPECT_EQ(places(origins.of(kid)),
              (std::vector<std::string>{"scenes/main.json /objects/0 > prefabs/Box.json /object/children/0",
                                        "scenes/main.json /objects/0/overrides/Kid"}));
    // A single place is the last declaration, here the override that set the label to "kk", while
    // the list form also gives the prefab's.
    EXPECT_EQ(origins.place(*kid.get_component<core_tests::Recorder>())->path,
              "/objects/0/overrides/Kid/components/0");
    // The index counts within the instance entry's own children array. Extra is therefore number 0
    // there, although the built object also has Kid from the prefab.
    EXPECT_EQ(places(origins.of(extra)),
              (std::vector<std::string>{"scenes/main.json /objects/0/children/0"}));

    // A prefab within a prefab reads through both instances.
    const rt::Object& inner_kid = *roots[1]->find("Box/Kid");
    // Each link adds one step: the second scene object, then the first child of Outer, then the
    // first child of Box.
    EXPECT_EQ(
        places(origins.of(inner_kid)),
        (std::vector<std::string>{"scenes/main.json /objects/1 > prefabs/Outer.json /object/children/0 > "
                                  "prefabs/Box.json /object/children/0"}));
    EXPECT_EQ(origins.place(*roots[2])->path, "/objects/2");

    // Something the load did not build has no record.
    rt::Object& loose = world->create_object("Loose");
    EXPECT_TRUE(origins.of(loose).empty());
    // For an unknown object the single lookup gives null, so callers have to check it before
    // reading the path.
    EXPECT_EQ(origins.place(loose), nullptr);
}

TEST_F(ContentOrigins, APrefabBuiltAloneIsPlacedInItsOwnFile) {
    rt::ContentOrigins origins;
    const auto box = rt::build_prefab(*world, "prefabs/Box", &origins);
    // No scene entry leads to this prefab, so the file part is a bare name without a chain.
    EXPECT_EQ(places(origins.of(*box->find("Kid"))),
              (std::vector<std::string>{"prefabs/Box.json /object/children/0"}));
    // Without a record the load is the same.
    EXPECT_NO_THROW(rt::build_prefab(*world, "prefabs/Box"));
}

}  // namespace
