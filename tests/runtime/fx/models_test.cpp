// Models composed of primitive parts: parsing, bounds and the errors of bad files.
#include <gtest/gtest.h>

#include "runtime/fx/model.hpp"
#include "runtime/reflect/values.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

// These tests write small model files into the world's content, load them through ModelLibrary and
// look at what comes back. The good file checks placement, defaults, bounds and caching. The
// broken files check that the ContentError starts with the file, the path inside it and the
// reason.
class Models : public testing_support::WorldTest {};

TEST_F(Models, PartsKeepTheirPlacementAndTheModelIsCached) {
    write_content("models/Bench", R"({"parts": [
        {"name": "seat", "shape": "box", "position": [0, 0.5, 0], "scale": [2, 0.2, 0.5], "slot": 1},
        {"name": "leg", "shape": "cylinder", "position": [0.9, 0.2, 0], "rotation": [0, 90, 0], "scale": [0.1, 0.4, 0.1]}]})");
    auto& lib = world->service<rt::ModelLibrary>();
    auto model = lib.load("models/Bench");
    ASSERT_EQ(model->parts.size(), 2u);
    EXPECT_EQ(model->parts[0].shape, rt::Shape::Box);
    EXPECT_EQ(model->parts[0].slot, 1);
    EXPECT_EQ(model->parts[1].shape, rt::Shape::Cylinder);
    // The leg gives no slot in its JSON, so 0 is the default.
    EXPECT_EQ(model->parts[1].slot, 0);
    // Bounds join both parts at half their scale. In x the seat spans 0 ± 1 and contains the leg's
    // 0.9 ± 0.05. In y the leg gives the bottom, 0.2 - 0.2 = 0, and the seat the top, 0.5 + 0.1 =
    // 0.6.
    EXPECT_NEAR(model->bounds_min.x, -1.0f, 1e-5f);
    EXPECT_NEAR(model->bounds_max.x, 1.0f, 1e-5f);
    EXPECT_NEAR(model->bounds_min.y, 0.0f, 1e-5f);
    EXPECT_NEAR(model->bounds_max.y, 0.6f, 1e-5f);
    EXPECT_EQ(lib.load("models/Bench"), model);
}

TEST_F(Models, BadModelFilesNameTheFileAndPath) {
    struct Case {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"parts": [{"shape": "cone"}]})", "models/Bad.json: /parts/0/shape: expected one of \"box\""},
        {R"({"parts": [{"name": "x"}]})", "models/Bad.json: /parts/0: a part needs a \"shape\""},
        {R"({"parts": [{"shape": "box", "scale": [1, 1]}]})",
         "models/Bad.json: /parts/0/scale: expected an array of 3 numbers"},
        {R"({"parts": [{"shape": "box", "slot": -1}]})",
         "models/Bad.json: /parts/0/slot: expected a slot of 0 or more"},
        {R"({"parts": [{"shape": "box", "colour": 1}]})",
         "models/Bad.json: /parts/0/colour: unknown part key"},
        {R"({"parts": {}})", "models/Bad.json: /parts: expected an array of parts"},
        {R"({"pieces": []})", "models/Bad.json: /: expected a model object"},
    };
    for (auto& c : cases) {
        write_content("models/Bad", c.json);
        // The cases share one name and the library caches by name, so it is emptied to make each
        // load read the new text.
        world->service<rt::ModelLibrary>().clear();
        try {
            world->service<rt::ModelLibrary>().load("models/Bad");
            ADD_FAILURE() << "no error for " << c.json;
        } catch (const rt::ContentError& e) {
            // rfind with position 0 can match only at the start, so this is a prefix test.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
}

}  // namespace
