// Materials, renderers' material lists and per-renderer overrides, loaded from content as the game uses them.
#include <gtest/gtest.h>

#include "runtime/content/resources.hpp"
#include "runtime/fx/fx_registration.hpp"
#include "runtime/fx/fx_service.hpp"
#include "runtime/fx/mesh_renderer.hpp"
#include "runtime/reflect/values.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

// Colour checks below compare exactly, which works because FF and 00 parse to exactly 1 and 0.
constexpr rt::Color red{1, 0, 0, 1};
constexpr rt::Color blue{0, 0, 1, 1};

// Each test gets the same two materials and one model, but no scene: scene 0 of the build list is
// "main", so a test writes scenes/main itself before it calls load_scene(0).
class Materials : public testing_support::WorldTest {
  protected:
    void SetUp() override {
        rt::register_fx_types(rt::registry());
        world->set_build_scenes({"main"});
        // Shirt sets its main colour through the "color" shorthand and Pants through "_BaseColor"
        // under "properties", so the tests cover both spellings of the same value.
        write_content("materials/Shirt",
                      R"({"color": "#FF0000", "properties": {"_EmissionColor": "#000080"}})");
        write_content("materials/Pants", R"({"properties": {"_BaseColor": "#0000FF"}})");
        // A part's slot is an index into the renderer's material list: with Shirt and Pants listed
        // in that order, the torso draws red and the leg blue.
        write_content("models/Body", R"({"parts": [{"name": "torso", "shape": "capsule", "slot": 0},
                                                  {"name": "leg", "shape": "box", "slot": 1}]})");
    }
    rt::MaterialRef load(const char* path) { return world->service<rt::MaterialLibrary>().load(path); }
    // Writes the scene and loads it, replacing whatever scenes/main held before. The type is
    // pasted into the JSON as it stands and must name a component that can be fetched as
    // rt::Renderer. The reference is good only until Boy is destroyed.
    rt::Renderer& load_body(const char* type = "SkinnedMeshRenderer") {
        write_content(
            "scenes/main",
            std::string(R"({"objects": [{"name": "Boy", "components": [{"type": ")") + type +
                R"(", "model": "models/Body", "materials": ["materials/Shirt", "materials/Pants"]}]}]})");
        world->load_scene(0);
        return *world->find("Boy")->get_component<rt::Renderer>();
    }
};

TEST_F(Materials, MainColourIsTheBaseColourProperty) {
    auto shirt = load("materials/Shirt");
    EXPECT_EQ(shirt->name, "Shirt");
    EXPECT_EQ(shirt->color(), red);
    EXPECT_EQ(shirt->get_color("_BaseColor"), red);
    // Hex 80 is 128, so the blue channel is 128/255, about 0.502. Dividing as floats gives the
    // value the exact comparison needs.
    EXPECT_EQ(shirt->get_color("_EmissionColor"), (rt::Color{0, 0, 128.0f / 255, 1}));
    EXPECT_EQ(load("materials/Pants")->color(), blue);
    // Writing the property by name must show up through color(), so the two cannot be separate
    // values.
    shirt->set_color("_BaseColor", blue);
    EXPECT_EQ(shirt->color(), blue);
    EXPECT_EQ(rt::Material("Plain").get_color("_EmissionColor"), rt::Color::black())
        << "unset emission adds nothing";
}

TEST_F(Materials, OnePathIsOneSharedMaterialAndCopiesAreIndependent) {
    auto a = load("materials/Shirt");
    EXPECT_EQ(a, load("materials/Shirt"));
    auto copy = a->copy();
    // The copy has the same name and colours yet compares unequal, so these comparisons test
    // identity, not content.
    EXPECT_NE(copy, a);
    EXPECT_EQ(copy->name, "Shirt");
    EXPECT_EQ(copy->color(), red);
    copy->set_color(blue);
    copy->set_color("_EmissionColor", red);
    EXPECT_EQ(a->color(), red);
    // Still Shirt's own blue channel from the file, although the copy's emission is now red.
    EXPECT_EQ(a->get_color("_EmissionColor").b, 128.0f / 255);
}

TEST_F(Materials, BadMaterialFilesNameTheFileAndPath) {
    struct Case {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"color": "red"})", "materials/Bad.json: /color: expected a colour"},
        {R"({"properties": {"_EmissionColor": 5}})",
         "materials/Bad.json: /properties/_EmissionColor: expected a colour"},
        {R"({"properties": []})", "materials/Bad.json: /properties: expected an object of colour properties"},
        {R"({"colour": "#FFFFFF"})", "materials/Bad.json: /colour: unknown material key 'colour'"},
        {R"([1, 2])", "materials/Bad.json: /: expected a material object"},
    };
    for (auto& c : cases) {
        write_content("materials/Bad", c.json);
        // Each case rewrites the same path, so the library is emptied first to make load read the
        // new file and not something kept under that path.
        world->service<rt::MaterialLibrary>().clear();
        try {
            load("materials/Bad");
            ADD_FAILURE() << "no error for " << c.json;
        } catch (const rt::ContentError& e) {
            // rfind with position 0 can match only at the start, so this is a prefix test: the
            // message must begin with the file and JSON path, and any detail may follow.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
}

TEST_F(Materials, RendererFieldsLoadModelAndMaterialList) {
    rt::Renderer& body = load_body();
    ASSERT_TRUE(body.model());
    EXPECT_EQ(body.model()->parts.size(), 2u);
    ASSERT_EQ(body.materials().size(), 2u);
    EXPECT_EQ(body.material(), load("materials/Shirt"));
    EXPECT_EQ(body.resolved_color(1), blue);
    // The list has two entries, so slot 7 falls back to index 1, which is Pants.
    EXPECT_EQ(body.resolved_color(7), blue) << "a slot past the list draws with the last material";
    // The draw list counts renderers, not parts: Body has two parts but adds one entry.
    EXPECT_EQ(world->service<rt::FxService>().renderers().size(), 1u);
    expect_no_errors();
}

// The error path goes as deep as the fault: a bad entry is named by its index, materials/0, while
// a value that is no array stops at materials. A path that climbs out of the content folder gets
// the same message as a missing material.
TEST_F(Materials, RendererContentErrorsNameTheSceneField) {
    struct Case {
        const char* fields;
        const char* message;
    } cases[] = {
        {R"("materials": ["materials/Nope"])",
         "scenes/main.json: /objects/0/components/0/materials/0: cannot load the material"},
        {R"("materials": ["../etc/passwd"])",
         "scenes/main.json: /objects/0/components/0/materials/0: cannot load the material"},
        {R"("materials": "materials/Shirt")",
         "scenes/main.json: /objects/0/components/0/materials: expected an array"},
        {R"("model": "models/Nope")",
         "scenes/main.json: /objects/0/components/0/model: cannot load the model"},
    };
    for (auto& c : cases) {
        write_content("scenes/main",
                      std::string(R"({"objects": [{"name": "A", "components": [{"type": "MeshRenderer", )") +
                          c.fields + "}]}]}");
        try {
            world->load_scene(0);
            ADD_FAILURE() << "no error for " << c.fields;
        } catch (const rt::ContentError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
}

TEST_F(Materials, OverridesChangeOneRendererOnly) {
    // A and B list the same material path and so share one Shirt, which is what would let a change
    // leak from one to the other.
    write_content("scenes/main", R"({"objects": [
        {"name": "A", "components": [{"type": "MeshRenderer", "model": "models/Body", "materials": ["materials/Shirt"]}]},
        {"name": "B", "components": [{"type": "MeshRenderer", "model": "models/Body", "materials": ["materials/Shirt"]}]}]})");
    world->load_scene(0);
    auto& a = *world->find("A")->get_component<rt::Renderer>();
    auto& b = *world->find("B")->get_component<rt::Renderer>();

    rt::PropertyBlock block;
    // Fills the caller's block with the renderer's current overrides, none so far.
    a.get_property_block(block);
    EXPECT_TRUE(block.empty());
    block.set_color("_BaseColor", blue);
    a.set_property_block(block);
    // Set after the block, this adds to it: both the blue base colour and the red emission resolve
    // below.
    a.set_override("_EmissionColor", red);

    EXPECT_EQ(a.resolved_color(0), blue);
    EXPECT_EQ(a.resolved_color(0, "_EmissionColor"), red);
    EXPECT_EQ(b.resolved_color(0), red) << "the other renderer keeps the shared material's colour";
    EXPECT_EQ(a.material()->color(), red) << "the material itself is untouched";

    a.clear_override("_BaseColor");
    EXPECT_EQ(a.resolved_color(0), red);
    a.clear_overrides();
    // With no override left, the lookup falls through to the material's own emission.
    EXPECT_EQ(a.resolved_color(0, "_EmissionColor"), a.material()->get_color("_EmissionColor"));
}

TEST_F(Materials, ReplacingTheWholeListChangesEverySlot) {
    rt::Renderer& body = load_body();
    auto sport = std::make_shared<rt::Material>("Sport", rt::Color{0, 1, 0, 1});
    body.set_materials({sport});
    EXPECT_EQ(body.materials().size(), 1u);
    EXPECT_EQ(body.resolved_color(0), sport->color());
    // The list shrank from two entries to one, so slot 1 is now past its end and takes the last
    // material, Sport.
    EXPECT_EQ(body.resolved_color(1), sport->color());
    body.set_material(load("materials/Pants"));
    EXPECT_EQ(body.material()->name, "Pants");
}

TEST_F(Materials, DisabledAndDestroyedRenderersLeaveTheDrawList) {
    rt::Renderer& body = load_body("MeshRenderer");
    auto& fx = world->service<rt::FxService>();
    body.set_enabled(false);
    EXPECT_TRUE(fx.renderers().empty());
    body.set_enabled(true);
    EXPECT_EQ(fx.renderers().size(), 1u);
    // Called outside a frame, so the renderer must be gone from the list without a frame being
    // stepped. From here on body no longer refers to a live component.
    world->destroy(*world->find("Boy"));
    EXPECT_TRUE(fx.renderers().empty()) << "a destroyed renderer is skipped at once";
    // A full frame must not bring the entry back.
    frames(1);
    EXPECT_TRUE(fx.renderers().empty());
}

}  // namespace
