// The UI pass draws a batch with a program built for the sprites in it until it is told to build the one
// for every sprite. Whichever program draws a sprite, the picture must be the same, pixel for pixel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "runtime/render/frame_context.hpp"
#include "runtime/render/gl.hpp"
#include "runtime/render/render_registration.hpp"
#include "runtime/render/render_service.hpp"
#include "runtime/render/ui_pass.hpp"
#include "runtime/ui/sprites.hpp"
#include "runtime/ui/ui_registration.hpp"
#include "runtime/ui/ui_service.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

constexpr int kWidth = 270, kHeight = 480;

// A canvas with one large, wide image of `sprite` ("" for a plain rectangle; wide, so that a bar is no
// circle) over a line of text.
// `corner`, when given, is a second, small sprite in the top left corner.
std::string canvas_with(const std::string& sprite, const std::string& colour = "#3C8DFF",
                        const std::string& corner = "") {
    const std::string second =
        corner.empty()
            ? ""
            : R"({"name": "Corner", "components": [{"type": "RectTransform", "anchor_min": [0, 1], "anchor_max": [0, 1],
                                               "pivot": [0, 1], "size": [200, 200]},
                                              {"type": "Image", "sprite": ")" +
                  corner + R"("}]},)";
    return R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" + second +
           R"(
        {"name": "Image", "components": [{"type": "RectTransform", "anchor_min": [0.5, 0.5], "anchor_max": [0.5, 0.5],
                                            "size": [800, 520]},
                                           {"type": "Image", "sprite": ")" +
           sprite + R"(", "color": ")" + colour + R"("}]},
        {"name": "Label", "components": [{"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [1, 0], "pivot": [0.5, 0],
                                            "anchored_position": [0, 80], "size": [0, 120]},
                                           {"type": "Text", "text": "TAP TO START", "font_size": 80, "color": "#FFFFFF"}]}]}]})";
}

class UiPrograms : public testing_support::WorldTest {
  protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
            GTEST_SKIP() << "no display (run under xvfb-run)";
        rt::register_ui_types(rt::registry());
        rt::register_render_types(rt::registry());
        world->set_build_scenes({"canvas"});
        world->service<rt::RenderService>().renderer();  // a current context
        colour_ = rt::gl::Texture::create();
        glBindTexture(GL_TEXTURE_2D, colour_.get());
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        target_ = rt::gl::Framebuffer::create();
        glBindFramebuffer(GL_FRAMEBUFFER, target_.get());
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_.get(), 0);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    void show(const std::string& sprite, const std::string& colour = "#3C8DFF",
              const std::string& corner = "") {
        write_content("scenes/canvas", canvas_with(sprite, colour, corner));
        world->load_scene(0);
        world->service<rt::UiService>().set_screen_size({kWidth, kHeight});
        frames(1);
    }

    // The screen UI drawn by `pass` over a grey ground, with the vignette; `calls` counts its draws.
    std::vector<unsigned char> draw(rt::UiPass& pass, int* calls = nullptr) {
        rt::FrameContext frame;
        frame.world = world.get();
        frame.draw_calls = calls;
        frame.width = kWidth;
        frame.height = kHeight;
        glBindFramebuffer(GL_FRAMEBUFFER, target_.get());
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0.5f, 0.5f, 0.5f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        pass.draw_screen(frame, 0.35f);
        std::vector<unsigned char> pixels(static_cast<std::size_t>(kWidth) * kHeight * 4);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return pixels;
    }

    static int differing_pixels(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
        int n = 0;
        for (std::size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
            n += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2] ? 1 : 0;
        return n;
    }

    rt::gl::Texture colour_;
    rt::gl::Framebuffer target_;
};

// Every sprite, drawn first by the program built for it (and the text) alone and then by the program for
// all sprites: the same picture. Each sprite draws a picture of its own: not nothing, not the plain
// rectangle, not another sprite's.
TEST_F(UiPrograms, EachSpriteLooksTheSameDrawnByItsOwnProgramOrByTheOneForAll) {
    rt::UiPass reference;
    show("", "#3C8DFF00");
    const auto nothing = draw(reference);
    show("");
    const auto plain = draw(reference);
    std::vector<std::pair<std::string, std::vector<unsigned char>>> seen;
    for (const std::string& sprite : rt::procedural_sprite_names()) {
        SCOPED_TRACE(sprite);
        show(sprite);
        rt::UiPass pass;
        const auto own = draw(pass);
        EXPECT_EQ(pass.program_count(), 1u);
        pass.prepare_every_sprite();
        const auto all = draw(pass);
        EXPECT_EQ(pass.program_count(), 1u) << "the one for every sprite replaces the others";
        EXPECT_EQ(differing_pixels(own, all), 0);
        EXPECT_GT(differing_pixels(own, nothing), 500) << "drawn as nothing";
        EXPECT_GT(differing_pixels(own, plain), 500) << "drawn as a plain rectangle";
        for (const auto& [other, picture] : seen)
            EXPECT_GT(differing_pixels(own, picture), 100) << "drawn as " << other;
        seen.emplace_back(sprite, own);
    }
    expect_no_errors();
}

// A batch whose sprites a kept program already draws reuses it; one with a sprite none draws gets its own,
// drawn as the program for all sprites draws it.
TEST_F(UiPrograms, ABatchUsesAKeptProgramThatDrawsItsSpritesAndBuildsOneOnlyWhenNoneDoes) {
    rt::UiPass pass;
    show("rounded");
    draw(pass);
    draw(pass);
    EXPECT_EQ(pass.program_count(), 1u);
    show("cog");
    draw(pass);
    EXPECT_EQ(pass.program_count(), 2u);
    show("");
    draw(pass);
    EXPECT_EQ(pass.program_count(), 2u) << "text and plain rectangles are in every program";
    show("rounded", "#3C8DFF", "cog");
    const auto both = draw(pass);
    EXPECT_EQ(pass.program_count(), 3u) << "neither kept program draws both";
    show("cog", "#3C8DFF", "rounded");
    draw(pass);
    EXPECT_EQ(pass.program_count(), 3u);
    show("rounded", "#3C8DFF", "cog");
    pass.prepare_every_sprite();
    EXPECT_EQ(differing_pixels(both, draw(pass)), 0);
    expect_no_errors();
}

// Kept apart (software rasterisers), a draw holds one costly sprite or cheap things only (plain rectangles,
// text, the cheap shapes): a corner sprite, a large image and a line of text are drawn in as many calls as
// the program changes along that order, by programs that each hold at most one costly sprite, and the
// picture is the one the program for all sprites draws.
TEST_F(UiPrograms, KeptApartEachDrawHoldsOneCostlySpriteAndThePictureStaysTheSame) {
    struct Case {
        const char* sprite;
        const char* corner;  // drawn after the vignette, then the sprite, then the text
        int calls;
    };
    for (const Case& c : {Case{"cog", "star", 4}, Case{"rounded", "cog", 3}, Case{"cog", "rounded", 3},
                          Case{"coin", "coin", 3}, Case{"rounded", "circle", 1}}) {
        SCOPED_TRACE(std::string(c.sprite) + " with " + c.corner);
        show(c.sprite, "#3C8DFF", c.corner);
        rt::UiPass all;
        all.prepare_every_sprite();
        const auto reference = draw(all);
        rt::UiPass apart;
        apart.keep_sprites_apart();
        int calls = 0;
        const auto picture = draw(apart, &calls);
        EXPECT_EQ(calls, c.calls);
        for (const rt::ui_shader::SpriteSet& sprites : apart.program_sprites())
            EXPECT_LE(sprites.costly().size(), 1) << "a program with two costly sprites";
        EXPECT_EQ(differing_pixels(picture, reference), 0);
        calls = 0;
        draw(apart, &calls);
        EXPECT_EQ(calls, c.calls) << "the same programs again";
    }
    expect_no_errors();
}

}  // namespace
