// Flat things in two batches: world-space labels (Text3D) and bars (ProgressBar outside a canvas), then
// the vignette and the screen UI on top, in the UI's draw order.
#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "runtime/core/color.hpp"
#include "runtime/render/font.hpp"
#include "runtime/render/frame_context.hpp"
#include "runtime/render/gl.hpp"

namespace rt {

class UiPass {
  public:
    UiPass();
    ~UiPass();
    void draw_world(const FrameContext& frame);
    // `vignette`: 0 for none. The UI service's screen size must be the frame's size.
    void draw_screen(const FrameContext& frame, float vignette);
    const Font& font() const { return *font_; }

  private:
    // Appends one quad: corners in order top left, top right, bottom right, bottom left.
    void quad(const glm::vec3 (&corners)[4], glm::vec2 uv_min, glm::vec2 uv_max, Color color, int mode,
              glm::vec2 size, float radius = 0);
    void flush(const FrameContext& frame, const glm::mat4& matrix, bool depth_test);

    std::unique_ptr<Font> font_;
    gl::Program program_;
    gl::VertexArray vao_ = gl::VertexArray::create();
    gl::Buffer vbo_ = gl::Buffer::create();
    GLint u_matrix_ = -1, u_font_ = -1;
    std::vector<float> vertices_;
};

}  // namespace rt
