// An off-screen framebuffer with depth and stencil that the scene is drawn into (multisampled when asked
// for and the driver allows), the scene as a texture for the final pass (resolved when multisampled), and a
// plain framebuffer of the same size for pictures that are read back.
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

    // (Re)creates the buffers when the size or the sampling changes. Returns false when the driver refuses.
    bool ensure(int width, int height, bool multisample);
    void bind_for_drawing() const;
    // The scene drawn so far, as a texture (resolving it first when multisampled).
    GLuint scene_texture() const;
    // Where a picture to read back is finished.
    GLuint picture_framebuffer() const { return picture_fbo_; }
    // RGBA bytes of the picture framebuffer, top row first.
    std::vector<unsigned char> read_pixels() const;
    int width() const { return width_; }
    int height() const { return height_; }
    int samples() const { return samples_; }

  private:
    void release();

    int width_ = 0, height_ = 0;
    bool multisample_ = false;
    GLuint draw_fbo_ = 0, color_rb_ = 0, depth_rb_ = 0;
    GLuint resolve_fbo_ = 0, scene_tex_ = 0;
    GLuint picture_fbo_ = 0, picture_rb_ = 0;
    int samples_ = 0;
};

}  // namespace rt
