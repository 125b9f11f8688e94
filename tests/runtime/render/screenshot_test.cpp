// Off-screen pictures of a small fixture scene under a real GL ES context (Xvfb in CI). No golden images:
// software rasterisers differ, so the checks are coarse features of the picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "fixture_scene.hpp"
#include "runtime/fx/fx_registration.hpp"
#include "runtime/render/render_registration.hpp"
#include "runtime/render/render_service.hpp"
#include "runtime/ui/ui_registration.hpp"
#include "runtime/ui/ui_service.hpp"

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    glm::vec3 at(int x, int y) const {
        const std::size_t i =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
        return glm::vec3(rgba[i], rgba[i + 1], rgba[i + 2]);
    }
    // Mean absolute difference per channel over a region given in fractions of the picture.
    double difference(const Picture& other, glm::vec2 lo, glm::vec2 hi) const {
        double sum = 0;
        int n = 0;
        for (int y = static_cast<int>(lo.y * height); y < static_cast<int>(hi.y * height); ++y)
            for (int x = static_cast<int>(lo.x * width); x < static_cast<int>(hi.x * width); ++x, ++n) {
                const glm::vec3 d = glm::abs(at(x, y) - other.at(x, y));
                sum += (d.x + d.y + d.z) / 3.0;
            }
        return n ? sum / n : 0;
    }
    int distinct_colours() const {
        std::set<unsigned> seen;
        for (std::size_t i = 0; i < rgba.size(); i += 4 * 7)
            seen.insert(static_cast<unsigned>(rgba[i] >> 3) << 10 |
                        static_cast<unsigned>(rgba[i + 1] >> 3) << 5 | (rgba[i + 2] >> 3));
        return static_cast<int>(seen.size());
    }
};

class Screenshots : public testing_support::WorldTest {
  protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
            GTEST_SKIP() << "no display (run under xvfb-run)";
        rt::register_fx_types(rt::registry());
        rt::register_ui_types(rt::registry());
        rt::register_render_types(rt::registry());
        for (auto& m : render_tests::fixture_materials) write_content(m[0], m[1]);
        for (auto& m : render_tests::fixture_models) write_content(m[0], m[1]);
        world->set_build_scenes({"fixture"});
    }
    void load(bool panel) {
        write_content("scenes/fixture", render_tests::fixture_scene(panel));
        world->load_scene(0);
        frames(30);
    }
    Picture shoot(int w, int h, const char* name) {
        const auto path = dir.path() / name;
        const std::string error = world->service<rt::RenderService>().render_to_png(path.string(), w, h);
        EXPECT_EQ(error, "");
        Picture p;
        int channels = 0;
        unsigned char* data = stbi_load(path.string().c_str(), &p.width, &p.height, &channels, 4);
        if (data) {
            p.rgba.assign(data, data + static_cast<std::size_t>(p.width) * p.height * 4);
            stbi_image_free(data);
        }
        if (const char* keep = std::getenv("GYMFLOOR_KEEP_SHOTS"))
            std::filesystem::copy_file(path, std::filesystem::path(keep) / name,
                                       std::filesystem::copy_options::overwrite_existing);
        return p;
    }
};

TEST_F(Screenshots, ThePictureHasTheRequestedSizeAndShowsTheScene) {
    load(false);
    for (auto [w, h] : {std::pair{540, 960}, std::pair{333, 200}}) {
        const Picture p = shoot(w, h, ("scene-" + std::to_string(w) + ".png").c_str());
        EXPECT_EQ(p.width, w);
        EXPECT_EQ(p.height, h);
        EXPECT_GT(p.distinct_colours(), 40) << "a blank or flat picture";
    }
    expect_no_errors();
}

// A picture at twice the window's pixels (a dense display's framebuffer) is drawn with the UI laid out
// on it, and is no input: the UI's screen is the window's again after it, and a recording notes nothing.
TEST_F(Screenshots, APictureAtTheFramebuffersSizeIsNoInput) {
    load(true);
    auto& ui = world->service<rt::UiService>();
    ui.set_screen_size({390, 844});
    rt::InputJournal journal;
    world->input().set_journal(&journal);
    const Picture p = shoot(780, 1688, "dense.png");
    world->input().set_journal(nullptr);
    EXPECT_EQ(p.width, 780);
    EXPECT_TRUE(journal.empty()) << journal.size() << " inputs noted, the first '"
                                 << static_cast<char>(journal.front().kind) << "'";
    EXPECT_EQ(ui.screen_size(), glm::vec2(390, 844));
}

TEST_F(Screenshots, ShowingAPanelChangesTheUiRegionOnly) {
    load(false);
    const Picture without = shoot(540, 960, "no-panel.png");
    load(true);
    const Picture with = shoot(540, 960, "panel.png");
    const glm::vec2 panel_lo(0.15f, 0.35f), panel_hi(0.85f, 0.65f);
    EXPECT_GT(with.difference(without, panel_lo, panel_hi), 20.0);
    EXPECT_LT(with.difference(without, {0.0f, 0.88f}, {1.0f, 1.0f}), 4.0)
        << "the bottom of the screen is untouched";
}

TEST_F(Screenshots, DrawCallsStayFewAsObjectsMultiply) {
    write_content("prefabs/Boy", R"({"object": {"name": "Boy", "components": [{"type": "SkinnedMeshRenderer",
        "model": "models/Body", "materials": ["materials/Shirt", "materials/Skin"]}],
        "children": [{"name": "Bar", "position": [0, 2.2, 0], "components": [{"type": "ProgressBar", "value": 0.3}]}]}})");
    load(false);
    auto& render = world->service<rt::RenderService>();
    shoot(270, 480, "few.png");
    const int few = render.draw_calls();
    for (int i = 0; i < 60; ++i)
        world->instantiate("prefabs/Boy", glm::vec3(static_cast<float>(i % 10) - 5.0f, 0,
                                                    static_cast<float>(i / 10) - 3.0f));
    frames(1);
    shoot(270, 480, "many.png");
    EXPECT_GT(few, 3);
    EXPECT_EQ(render.draw_calls(), few) << "sixty more characters reuse the same batches";
    EXPECT_GE(render.stats().instances + render.stats().culled, 60 * 4) << "every character counted";
}

TEST_F(Screenshots, ASmallerSceneIsStretchedToThePictureWithTheUiDrawnSharpOnTop) {
    load(true);
    auto& render = world->service<rt::RenderService>();
    const Picture whole = shoot(540, 960, "scene-whole.png");
    const int whole_calls = render.draw_calls();
    render.set_scene_scale({0.5f});
    const Picture half = shoot(540, 960, "scene-half.png");
    EXPECT_EQ(render.stats().scene_size, glm::ivec2(270, 480));
    EXPECT_EQ(half.width, 540);
    EXPECT_EQ(half.height, 960);
    EXPECT_EQ(render.draw_calls(), whole_calls + 1)
        << "the same passes, the final pass finishing the scene at its own size and stretching it";
    // The panel and its text lie over the scene at the picture's own resolution: the same pixels as when
    // the whole scene is drawn at full size. Where the scene shows, the stretched picture is softer.
    const glm::vec2 panel_lo(0.2f, 0.4f), panel_hi(0.8f, 0.6f);
    EXPECT_LT(half.difference(whole, panel_lo, panel_hi), 0.05);
    EXPECT_GT(half.difference(whole, {0.0f, 0.7f}, {1.0f, 1.0f}), half.difference(whole, panel_lo, panel_hi));
    render.set_scene_scale({});
    shoot(540, 960, "scene-whole-again.png");
    EXPECT_EQ(render.stats().scene_size, glm::ivec2(540, 960));
}

// What the camera cannot see costs nothing and changes nothing: benches far to the side and behind the
// camera are counted as left out, and the picture is the same as without them.
TEST_F(Screenshots, PartsWhollyOutsideTheViewAreLeftOutAndChangeNothing) {
    write_content("prefabs/Bench", R"({"object": {"name": "Bench", "components": [{"type": "MeshRenderer",
        "model": "models/Bench", "materials": ["materials/Bench", "materials/Steel"]}]}})");
    load(false);
    auto& render = world->service<rt::RenderService>();
    const Picture without = shoot(540, 960, "without-far.png");
    const rt::RenderStats before = render.stats();
    world->instantiate("prefabs/Bench", glm::vec3(40, 0, 2));    // far to the right
    world->instantiate("prefabs/Bench", glm::vec3(0, 0, -30));   // behind the camera
    world->instantiate("prefabs/Bench", glm::vec3(-3, 0, 150));  // past the far plane
    const Picture with = shoot(540, 960, "with-far.png");        // no step between: the sparks stay put
    EXPECT_EQ(render.stats().culled, before.culled + 3 * 6) << "six parts a bench";
    EXPECT_EQ(render.stats().instances, before.instances);
    EXPECT_EQ(render.stats().shadows, before.shadows) << "their blobs lie outside the view too";
    EXPECT_EQ(with.difference(without, {0, 0}, {1, 1}), 0.0);
    EXPECT_GT(before.instances, 10);
}

// The first window frame comes before the scene's pipelines are built: the sky, the vignette and the
// screen UI, drawn with the UI's program alone. It is the picture the whole renderer gives of the same
// world with nothing in its scene.
TEST_F(Screenshots, TheTitleFrameIsTheSkyTheVignetteAndTheUiBeforeTheSceneIsBuilt) {
    load(true);
    for (const char* name : {"Floor", "Wall", "Bench", "Boy", "Coin", "Price", "Sparkle"})
        world->find(name)->set_active(false);
    rt::SceneRenderer& renderer = world->service<rt::RenderService>().renderer();
    ASSERT_FALSE(renderer.scene_ready());
    const int w = 540, h = 960;
    rt::gl::Texture colour = rt::gl::Texture::create();
    glBindTexture(GL_TEXTURE_2D, colour.get());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    rt::gl::Framebuffer target = rt::gl::Framebuffer::create();
    glBindFramebuffer(GL_FRAMEBUFFER, target.get());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour.get(), 0);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    renderer.render(w, h, target.get());
    EXPECT_FALSE(renderer.scene_ready()) << "the title builds nothing of the scene";
    EXPECT_EQ(renderer.stats().draw_calls, 1) << "the vignette and the UI in one batch";

    Picture title;
    title.width = w;
    title.height = h;
    std::vector<unsigned char> rows(static_cast<std::size_t>(w) * h * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, target.get());
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    for (int y = h - 1; y >= 0; --y)  // GL's rows run bottom up
        title.rgba.insert(title.rgba.end(), rows.begin() + static_cast<std::ptrdiff_t>(y) * w * 4,
                          rows.begin() + static_cast<std::ptrdiff_t>(y + 1) * w * 4);
    const Picture whole = shoot(w, h, "title-whole.png");
    EXPECT_TRUE(renderer.scene_ready());
    EXPECT_LT(title.difference(whole, {0, 0}, {1, 1}), 0.5);
    EXPECT_LT(title.difference(whole, {0, 0}, {0.1f, 0.1f}), 0.5) << "the darkened corner";
}
}  // namespace

namespace {

// An owning GL handle deletes its name exactly once, wherever it was moved to; an emptied one deletes
// nothing.
TEST_F(Screenshots, AGlHandleDeletesItsNameOnceWhereverItWasMoved) {
    world->service<rt::RenderService>().renderer();  // a current context
    GLuint name = 0;
    {
        rt::gl::Buffer made = rt::gl::Buffer::create();
        name = made.get();
        glBindBuffer(GL_ARRAY_BUFFER, name);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        ASSERT_TRUE(glIsBuffer(name));
        rt::gl::Buffer moved = std::move(made);
        EXPECT_FALSE(made);  // NOLINT(bugprone-use-after-move): the moved-from state is what is tested
        EXPECT_EQ(moved.get(), name);
        rt::gl::Buffer assigned;
        assigned = std::move(moved);
        EXPECT_TRUE(glIsBuffer(name)) << "a move deletes nothing";
    }
    EXPECT_FALSE(glIsBuffer(name));
}

}  // namespace
