// The last step of a frame: the drawn scene copied to where the picture goes, with the vignette applied on
// the way and, where the scene was drawn without multisampling, its hard edges smoothed. One full-screen
// pass instead of a copy and a separate darkening quad; the screen UI is drawn on top of it afterwards.
#pragma once

#include "runtime/render/gl.hpp"

namespace rt {

class FinalPass {
  public:
    FinalPass();
    ~FinalPass();
    FinalPass(const FinalPass&) = delete;
    FinalPass& operator=(const FinalPass&) = delete;

    // Draws `scene` (width x height) into `framebuffer` with the vignette at `vignette` (0: none).
    void draw(GLuint scene, int width, int height, GLuint framebuffer, float vignette, bool smooth_edges);

  private:
    GLuint program_ = 0, vao_ = 0;
    GLint u_scene_ = -1, u_texel_ = -1, u_vignette_ = -1, u_smooth_ = -1;
};

}  // namespace rt
