// An off-screen framebuffer with depth and stencil that the scene is drawn into (multisampled when asked
// for and the driver allows), the scene as a texture for the final pass (resolved when multisampled), and
// a plain framebuffer for pictures that are read back, at the picture's size (the scene may be drawn
// smaller and stretched to it).
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "runtime/render/gl.hpp"

namespace rt {

class RenderTarget {
  public:
    // (Re)creates the scene's buffers when the size or the sampling changes. Returns false when the
    // driver refuses.
    bool ensure(int width, int height, bool multisample);
    // (Re)creates the picture framebuffer when its size changes. Returns false when the driver refuses.
    bool ensure_picture(int width, int height);
    void bind_for_drawing() const;
    // The scene drawn so far, as a texture (resolving it first when multisampled).
    GLuint scene_texture() const;
    // Where a picture to read back is finished.
    GLuint picture_framebuffer() const { return picture_.fbo.get(); }
    // RGBA bytes of the picture framebuffer, top row first.
    std::vector<unsigned char> read_pixels() const;
    glm::ivec2 size() const { return {width_, height_}; }
    int samples() const { return samples_; }

  private:
    struct Scene {
        gl::Framebuffer draw_fbo, resolve_fbo;
        gl::Renderbuffer color_rb, depth_rb;
        gl::Texture texture;
    };
    struct Picture {
        gl::Framebuffer fbo;
        gl::Renderbuffer color_rb;
        int width = 0, height = 0;
    };

    int width_ = 0, height_ = 0;
    bool multisample_ = false;
    int samples_ = 0;
    Scene scene_;
    Picture picture_;
};

}  // namespace rt
