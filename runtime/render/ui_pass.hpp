// Flat things in two batches: world-space labels (Text3D) and bars (ProgressBar outside a canvas), then
// the vignette and the screen UI on top, in the UI's draw order. Until prepare_every_sprite(), a batch is
// drawn with a program built for the sprites it holds (the title frame's few), so the first picture waits
// for a small compile; from then on one program draws them all. With sprites kept apart (software
// rasterisers) a batch is instead drawn in runs of one costly sprite or of cheap things only, each by a
// program built for it.
#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "runtime/core/color.hpp"
#include "runtime/render/font.hpp"
#include "runtime/render/frame_context.hpp"
#include "runtime/render/gl.hpp"
#include "runtime/render/ui_shaders.hpp"

namespace rt {

class UiPass {
  public:
    UiPass();
    ~UiPass();
    void draw_world(const FrameContext& frame);
    // `vignette`: 0 for none. The UI service's screen size must be the frame's size.
    void draw_screen(const FrameContext& frame, float vignette);
    const Font& font() const { return *font_; }
    // Builds the program that draws every sprite, and uses only it from now on.
    void prepare_every_sprite();
    // On a software rasteriser every pixel runs the code of every sprite its program holds, whether it
    // draws that sprite or not, so one program for all costs the whole screen every sprite's code. Kept
    // apart, each draw holds at most one costly sprite (with the cheap shapes and text, which go with
    // any) and a plain thing or cheap shape is drawn by the program that holds no costly sprite, so a large
    // panel never pays for an icon beside it; the draw order stays the UI's.
    // prepare_every_sprite() is then not needed and not to be called.
    void keep_sprites_apart() { apart_ = true; }
    // Programs built so far that are still kept (tests).
    std::size_t program_count() const { return programs_.size(); }
    std::vector<ui_shader::SpriteSet> program_sprites() const;

  private:
    // Appends one quad: corners in order top left, top right, bottom right, bottom left.
    void quad(const glm::vec3 (&corners)[4], glm::vec2 uv_min, glm::vec2 uv_max, Color color, int mode,
              glm::vec2 size, float radius = 0);
    void flush(const FrameContext& frame, const glm::mat4& matrix, bool depth_test);

    struct SpriteProgram {
        explicit SpriteProgram(ui_shader::SpriteSet sprites);
        ui_shader::SpriteSet sprites;
        gl::Program program;
        GLint u_matrix = -1, u_font = -1;
    };
    // A kept program that draws `sprites`, the one with the fewest sprites when several do; built when
    // there is none.
    const SpriteProgram& program_for(ui_shader::SpriteSet sprites);
    // From `first_vertex` on, the vertices hold `sprites`.
    struct Run {
        std::size_t first_vertex = 0;
        ui_shader::SpriteSet sprites;
    };

    std::unique_ptr<Font> font_;
    std::vector<std::unique_ptr<SpriteProgram>> programs_;
    bool every_sprite_ = false;  // programs_ holds the one for all sprites only
    gl::VertexArray vao_ = gl::VertexArray::create();
    gl::Buffer vbo_ = gl::Buffer::create();
    std::vector<float> vertices_;
    std::vector<Run> runs_;  // of vertices_, in order
    bool apart_ = false;
};

}  // namespace rt
