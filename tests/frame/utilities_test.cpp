// The frame's utilities: colour codes, material copies and overrides, resources by folder, post-processing
// values, the screenshot tool, the decorative text pulse, the camera registry and the invisible press area.
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>

#include <gtest/gtest.h>

#include "frame/blink_text.hpp"
#include "frame/camera_manager.hpp"
#include "frame/material_utils.hpp"
#include "frame/non_drawing_graphic.hpp"
#include "frame/post_process_utils.hpp"
#include "frame/resource_utils.hpp"
#include "frame/screenshot_handler.hpp"
#include "frame_fixture.hpp"
#include "runtime/fx/capture.hpp"
#include "runtime/fx/mesh_renderer.hpp"
#include "runtime/ui/button.hpp"
#include "runtime/ui/rect_transform.hpp"
#include "runtime/ui/text.hpp"
#include "runtime/ui/ui_service.hpp"

namespace {

using QelUtils::MaterialManagament::MaterialUtils;
using QelUtils::PostProcess::PostProcessUtils;
using QelUtils::ResourceManagament::ResourceUtils;
using namespace QelTemplate;

// Checks small helpers, each test building what it needs: plain values, a world with a few
// objects, or a scene from a JSON string. Colour codes are tested in both directions, and
// materials both as copies and as overrides on a renderer, which leave the material itself alone.
// The resource test writes content files first and then loads them by folder and name. Most
// screenshot tests load a handler, then install a fake renderer that records its captures, then
// take pictures by key or by call. The decorations are stepped by frames or pressed at a screen
// point.
TEST(ColourCodes, GetCode) {
    struct Case {
        rt::Color color;
        const char* code;
    };
    // Each channel is clamped to 0..1, multiplied by 255 and written as two hex digits, in the
    // order red, green, blue, alpha: 0.2 gives 51, which is 33, and 0.8 gives 204, which is CC.
    const Case cases[] = {
        {{1, 0.5f, 0, 1}, "FF8000FF"},  // 127.5 is a tie: to the even 128
        {{0.2f, 0.4f, 0.6f, 0.8f}, "336699CC"},
        {{0, 0, 0, 0}, "00000000"},
        {{1.5f, -0.2f, 2, 1}, "FF00FFFF"},                           // clamped
        {{10.0f / 255, 171.0f / 255, 205.0f / 255, 1}, "0AABCDFF"},  // upper case, two digits each
    };
    for (const Case& c : cases) EXPECT_EQ(MaterialUtils::GetCode(c.color), c.code) << c.code;
}

TEST(ColourCodes, GetColor) {
    struct Case {
        const char* code;
        rt::Color color;
    };
    // With three or four digits, each stands for one channel and is doubled, so 8 becomes 88,
    // which is 136. Six or eight give two per channel. Text of another length, or with a character
    // that is no hex digit, yields transparent black.
    const Case cases[] = {
        {"FF8000FF", {1, 128.0f / 255, 0, 1}},
        {"ff8000ff", {1, 128.0f / 255, 0, 1}},
        {"336699", {0.2f, 0.4f, 0.6f, 1}},  // no alpha: opaque
        {"F80", {1, 136.0f / 255, 0, 1}},
        {"F808", {1, 136.0f / 255, 0, 136.0f / 255}},
        {"", {0, 0, 0, 0}},
        {"#FF8000", {0, 0, 0, 0}},  // the "#" is added, not expected
        {"GG0000FF", {0, 0, 0, 0}},
        {"FF80", {1, 1, 136.0f / 255, 0}},  // four digits are RGBA, one each
        {"FF8000F", {0, 0, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(MaterialUtils::GetColor(c.code), c.color) << c.code;
    // Codes read back as they were written.
    for (const char* code : {"00000000", "FF8000FF", "0AABCD7F", "FFFFFFFF"})
        EXPECT_EQ(MaterialUtils::GetCode(MaterialUtils::GetColor(code)), code);
}

TEST(Materials, CopiesAndOverrides) {
    auto wall = std::make_shared<rt::Material>("Wall", rt::Color{0.5f, 0.5f, 0.5f, 1});
    wall->set_color(rt::emission_color_property, rt::Color{0.1f, 0.2f, 0.3f, 1});

    auto copy = MaterialUtils::Duplicate(wall);
    EXPECT_EQ(copy->name, "Wall-generated");
    EXPECT_NE(copy, wall);
    copy->set_color(rt::Color::black());
    EXPECT_EQ(wall->color(), (rt::Color{0.5f, 0.5f, 0.5f, 1}));

    const rt::Color red{1, 0, 0, 0.5f};
    // Without a property name the colour goes in as given and the 2 has no effect. With a name all
    // four channels are multiplied, alpha too: 0.5 * 2 = 1 in the next case.
    EXPECT_EQ(MaterialUtils::CopyWithChangeColor(wall, red, std::nullopt, 2)->color(), red);  // no power
    auto tinted = MaterialUtils::CopyWithChangeColor(wall, red, "_EmissionColor", 2);
    EXPECT_EQ(tinted->get_color("_EmissionColor"), (rt::Color{2, 0, 0, 1}));
    EXPECT_EQ(tinted->color(), wall->color());

    rt::World world;
    auto& obj = world.create_object("Cube");
    auto& rend = obj.add_component<rt::MeshRenderer>();
    rend.set_material(wall);
    // On a renderer the factor counts even without a property name, unlike in CopyWithChangeColor:
    // red 1 becomes 2 and alpha 0.5 becomes 1 under _BaseColor.
    MaterialUtils::SetColor(rend, red, std::nullopt, 2);
    EXPECT_EQ(rend.overrides().get_color("_BaseColor"), (rt::Color{2, 0, 0, 1}));
    EXPECT_EQ(wall->color(), (rt::Color{0.5f, 0.5f, 0.5f, 1}));  // the material is not changed
    MaterialUtils::SetColor(rend, red, "_Tint");
    EXPECT_EQ(rend.overrides().get_color("_Tint"), red);
    EXPECT_TRUE(rend.overrides().has_color("_BaseColor"));  // earlier overrides are kept

    // No colour is passed, so the material's own emission colour (0.1, 0.2, 0.3, 1) is the base,
    // times 3. Alpha is scaled as well and ends at 3.
    MaterialUtils::SetIntensity(rend, 3);
    const rt::Color e = rend.overrides().get_color("_EmissionColor");
    EXPECT_NEAR(e.r, 0.3f, 1e-6f);
    EXPECT_NEAR(e.g, 0.6f, 1e-6f);
    EXPECT_NEAR(e.b, 0.9f, 1e-6f);
    EXPECT_NEAR(e.a, 3.0f, 1e-6f);

    rt::PropertyBlock block;
    // A block has no material to read, so the colour comes from the caller: red 1 * 0.5 gives 0.5
    // and alpha 0.5 * 0.5 gives 0.25.
    MaterialUtils::SetIntensity(block, red, std::nullopt, 0.5f);
    EXPECT_EQ(block.get_color("_BaseColor"), (rt::Color{0.5f, 0, 0, 0.25f}));

    MaterialUtils::DuplicateMaterial(rend);
    EXPECT_EQ(rend.material()->name, "Wall-generated");
    EXPECT_NE(rend.material(), wall);
    MaterialUtils::DuplicateWithChangeColor(rend, red);
    EXPECT_EQ(rend.material()->name, "Wall-generated-generated");
    EXPECT_EQ(rend.material()->color(), red);
}

class Resources : public frame_tests::FrameTest {};

TEST_F(Resources, ByFolderAndFile) {
    // Two levels share the file name 3 in different folders, so the path tells which one was
    // loaded. The file under scenes has "objects" where a loadable one has "object".
    write_content("levels/3", R"({"object": {"name": "Three"}})");
    write_content("levels/_bonus/3", R"({"object": {"name": "BonusThree"}})");
    write_content("scenes/notAnObject", R"({"objects": []})");
    write_content("materials/Wall", R"({"color": "#336699"})");
    write_content("props/Crate", R"({"object": {"name": "Crate"}})");

    EXPECT_EQ(ResourceUtils::LoadLevel(*world, "3")->path, "levels/3");
    EXPECT_EQ(ResourceUtils::LoadLevel(*world, "3", true)->path, "levels/_bonus/3");
    EXPECT_FALSE(ResourceUtils::LoadLevel(*world, "4"));
    EXPECT_EQ(ResourceUtils::LoadObject(*world, "props", "Crate")->Instantiate(*world).name, "Crate");
    // Four requests that give an empty result: a file of another shape, a name that climbs out of
    // its folder although levels/3 exists, an absolute folder, and ".." as the folder.
    EXPECT_FALSE(ResourceUtils::LoadObject(*world, "scenes", "notAnObject"));
    EXPECT_FALSE(ResourceUtils::LoadObject(*world, "props", "../levels/3"));
    EXPECT_FALSE(ResourceUtils::LoadObject(*world, "/etc", "passwd"));
    EXPECT_FALSE(ResourceUtils::LoadLevel(*world, "3", false, ".."));

    auto wall = ResourceUtils::LoadMaterial(*world, "Wall");
    ASSERT_TRUE(wall);
    EXPECT_EQ(MaterialUtils::GetCode(wall->color()), "336699FF");
    EXPECT_EQ(ResourceUtils::LoadMaterial(*world, "Wall", "materials"), wall);  // shared, as loaded
    EXPECT_FALSE(ResourceUtils::LoadMaterial(*world, "Nope"));

    EXPECT_EQ(ResourceUtils::LoadSprite("sprites", "coin"), "coin");
    EXPECT_FALSE(ResourceUtils::LoadSprite("sprites", "unicorn"));
    EXPECT_FALSE(ResourceUtils::LoadSprite("icons", "coin"));
}

TEST(PostProcessing, SetsOnlyTheEffectsTheProfileHolds) {
    rt::World world;
    auto& cam = world.create_object("Camera");
    auto& camera = cam.add_component<rt::Camera>();
    auto& volume = cam.add_component<rt::PostProcessVolume>();
    // The profile starts with a vignette alone, so the first depth-of-field call must not add that
    // effect. Once the effect is put in, the setter writes its distance.
    volume.profile().vignette = rt::Vignette{0.2f};
    PostProcessUtils::SetVignette(camera, 0.6f);
    PostProcessUtils::SetDepthOfField(camera, 3.0f);
    EXPECT_EQ(volume.profile().vignette->intensity, 0.6f);
    EXPECT_FALSE(volume.profile().depth_of_field);
    volume.profile().depth_of_field = rt::DepthOfField{};
    PostProcessUtils::SetDepthOfField(volume, 4.5f);
    EXPECT_EQ(volume.profile().depth_of_field->focus_distance, 4.5f);

    auto& bare = world.create_object("Bare").add_component<rt::Camera>();
    PostProcessUtils::SetVignette(bare, 1.0f);  // no volume: nothing to change
}

class Screenshots : public frame_tests::FrameTest {
  protected:
    // The path ends in a slash because the handler uses it as a bare prefix for the file name.
    // Tests that also need the fake renderer install it after this call, into the world that is
    // then loaded.
    ScreenShotHandler& handler(const std::string& device) {
        load_fixture(R"({"name": "Cam", "id": "cam", "components": [{"type": "Camera"},
            {"type": "ScreenShotHandler", "cam": "@cam", "device": ")" +
                     device + R"(", "path": ")" + (dir.path() / "shots").string() + R"(/"}]})");
        return *world->find_component<ScreenShotHandler>();
    }
    struct Shot {
        rt::Object* camera;
        int width, height;
        std::string path;
    };
    std::vector<Shot> install_fake_renderer() {
        world->service<rt::CaptureService>().install(
            [this](rt::Object* camera, int w, int h, const std::string& p) {
                shots.push_back({camera, w, h, p});
                // An ofstream does not create folders, so the fake makes them. The running number
                // in the text tells later which capture wrote the file.
                std::filesystem::create_directories(std::filesystem::path(p).parent_path());
                std::ofstream(p) << "png " << shots.size();
                return std::string();
            });
        return {};
    }
    std::vector<Shot> shots;
};

TEST_F(Screenshots, NamesAreTheLocalTime) {
    std::tm tm{};
    tm.tm_year = 126;
    tm.tm_mon = 11;
    tm.tm_mday = 22;
    tm.tm_hour = 7;
    tm.tm_min = 5;
    tm.tm_sec = 9;
    // -1 lets mktime work out daylight saving. It reads the fields as local time and the name is
    // local as well, so the result does not depend on the machine's time zone.
    tm.tm_isdst = -1;
    EXPECT_EQ(ScreenShotHandler::image_name_at(std::mktime(&tm)), "07-05-09.png");
    tm.tm_hour = 23;
    tm.tm_min = 59;
    tm.tm_sec = 0;
    EXPECT_EQ(ScreenShotHandler::image_name_at(std::mktime(&tm)), "23-59-00.png");
    EXPECT_TRUE(std::regex_match(ScreenShotHandler().imageName(), std::regex(R"(\d\d-\d\d-\d\d\.png)")));
}

TEST_F(Screenshots, HeadlessNothingIsWrittenAndTheToolSaysWhy) {
    ScreenShotHandler& h = handler("iPad");
    world->input().queue_key_down("space");
    frames(1);
    // Not even the folder appears. The reason goes to the log as a message that is not an error,
    // and a direct call returns an empty path.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "shots"));
    bool said = false;
    for (auto& e : world->log().entries()) said |= e.text.find("no renderer runs") != std::string::npos;
    EXPECT_TRUE(said);
    EXPECT_EQ(h.TakeScreenShot(), "");
    expect_no_errors();
}

TEST_F(Screenshots, PresetsSetTheSizeAndTheKeyTakesOne) {
    struct Case {
        const char* device;
        int width, height;
    };
    // The fixture gives no size, so custom shows the handler's own default of 1024 by 1024, while
    // the others show their preset.
    for (const Case c : {Case{"iPhone_5_5", 1242, 2208}, Case{"iPhone_6_5", 1242, 2688},
                         Case{"iPad", 2048, 2732}, Case{"custom", 1024, 1024}}) {
        SCOPED_TRACE(c.device);
        shots.clear();
        ScreenShotHandler& h = handler(c.device);
        install_fake_renderer();
        world->input().queue_key_down("space");
        frames(1);
        ASSERT_EQ(shots.size(), 1u);
        EXPECT_EQ(shots[0].width, c.width);
        EXPECT_EQ(shots[0].height, c.height);
        EXPECT_EQ(h.width, c.width);
        EXPECT_EQ(shots[0].camera, world->find("Cam"));
        // The prefix and the name, no separator added.
        const std::string name = std::filesystem::path(shots[0].path).filename().string();
        EXPECT_EQ(shots[0].path, h.path + name);
        EXPECT_TRUE(std::regex_match(name, std::regex(R"(\d\d-\d\d-\d\d\.png)")));
        frames(1);  // the key went down once
        EXPECT_EQ(shots.size(), 1u);
    }
}

TEST_F(Screenshots, TwoWithinOneSecondShareTheirName) {
    ScreenShotHandler& h = handler("custom");
    install_fake_renderer();
    std::string a, b;
    // Retry across a second boundary so both fall in the same second.
    for (int i = 0; i < 3 && (a.empty() || a != b); ++i) {
        a = h.TakeScreenShot();
        b = h.TakeScreenShot();
    }
    ASSERT_EQ(a, b);
    std::ifstream in(a);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "png " + std::to_string(shots.size()));  // the later image replaced the earlier
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / "shots"), {}), 1);
}

TEST_F(Screenshots, APathThatClimbsOutIsRefused) {
    ScreenShotHandler& h = handler("custom");
    install_fake_renderer();
    // shots/.. is the test's folder and the second .. its parent, so x would lie outside. The
    // empty shot list shows that the renderer is not even called.
    h.path = (dir.path() / "shots" / ".." / ".." / "x").string() + "/";
    EXPECT_EQ(h.TakeScreenShot(), "");
    EXPECT_TRUE(shots.empty());
}

class Decorations : public frame_tests::FrameTest {};

TEST_F(Decorations, BlinkTextPulsesForever) {
    load_fixture(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Fade", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "TAP"}, {"type": "BlinkText", "fadeOut": true}]},
        {"name": "Grow", "components": [{"type": "RectTransform", "pivot": [0, 1]}, {"type": "Text", "text": "GO"}, {"type": "BlinkText"}]}]})");
    rt::Text& fade = *world->find("Fade")->get_component<rt::Text>();
    rt::RectTransform& grow = *world->find("Grow")->get_component<rt::RectTransform>();
    // Alpha runs from 1 to 0.3 and scale from 1 to 1.2 in 1 s, so halfway they stand at 0.65 and
    // 1.1.
    frames(30);  // 0.5 s, linear
    EXPECT_NEAR(fade.alpha(), 0.65f, 1e-3f);
    EXPECT_NEAR(grow.scale().x, 1.1f, 1e-3f);
    // The fixture puts the pivot in a corner; the component moves it to the middle, so the text
    // grows evenly around its centre.
    EXPECT_EQ(grow.pivot, glm::vec2(0.5f, 0.5f));
    frames(30);
    EXPECT_NEAR(fade.alpha(), 0.3f, 1e-3f);
    EXPECT_NEAR(grow.scale().x, 1.2f, 1e-3f);
    // That makes 390 frames in total, or 6.5 s. There and back takes 2 s, so 0.5 s is left after
    // three rounds and both values are halfway again.
    frames(60 * 5 + 30);  // yoyo: 5.5 s later, halfway back again
    EXPECT_NEAR(fade.alpha(), 0.65f, 2e-3f);
    EXPECT_NEAR(grow.scale().y, 1.1f, 2e-3f);
    expect_no_errors();
}

TEST_F(Decorations, TheInvisiblePressAreaDrawsNothingButTakesPresses) {
    load_fixture(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Area", "components": [{"type": "RectTransform", "size": [500, 500]}, {"type": "NonDrawingGraphic"},
            {"type": "Button", "on_click": []}]}]})");
    auto* area = world->find("Area")->get_component<NonDrawingGraphic>();
    EXPECT_FALSE(area->draws());
    EXPECT_EQ(world->service<rt::UiService>().raycast({540, 960}), area);
    int clicks = 0;
    world->find("Area")->get_component<rt::Button>()->add_listener([&] { ++clicks; });
    ASSERT_TRUE(world->service<rt::UiService>().tap({540, 960}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(Decorations, EveryCameraManagerKnowsItsCameraAndTheFirstRegisters) {
    load_fixture(R"({"name": "A", "components": [{"type": "Camera"}, {"type": "CameraManager"}]},
                    {"name": "B", "components": [{"type": "Camera"}, {"type": "CameraManager"}]})");
    auto* a = world->find("A")->get_component<CameraManager>();
    auto* b = world->find("B")->get_component<CameraManager>();
    // A comes first in the scene and keeps the instance; B does not replace it but still finds the
    // camera on its own object.
    EXPECT_EQ(CameraManager::instance.get(), a);
    EXPECT_EQ(a->cam.get(), world->find("A")->get_component<rt::Camera>());
    EXPECT_EQ(b->cam.get(), world->find("B")->get_component<rt::Camera>());
}

}  // namespace
