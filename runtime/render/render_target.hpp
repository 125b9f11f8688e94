// An off-screen framebuffer (multisampled when the driver allows) with depth and stencil, resolved into
// a plain one for reading pixels or presenting.
#pragma once

#include <vector>

#include "runtime/render/gl.hpp"

namespace rt {

class RenderTarget {
  public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // (Re)creates the buffers when the size changes. Returns false when the driver refuses the size.
    bool ensure(int width, int height);
    void bind_for_drawing() const;
    // Resolves the multisampled picture and copies it to `framebuffer` (0: the window), same size.
    void present(GLuint framebuffer) const;
    // RGBA bytes, top row first.
    std::vector<unsigned char> read_pixels() const;
    int width() const { return width_; }
    int height() const { return height_; }

  private:
    void release();
    void resolve() const;

    int width_ = 0, height_ = 0;
    GLuint draw_fbo_ = 0, color_rb_ = 0, depth_rb_ = 0;
    GLuint resolve_fbo_ = 0, resolve_rb_ = 0;
    int samples_ = 0;
};

}  // namespace rt
