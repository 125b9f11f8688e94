// The last step of a frame: the drawn scene copied to where the picture goes, with the vignette applied on
// the way and, where the scene was drawn without multisampling, its hard edges smoothed. One full-screen
// pass instead of a copy and a separate darkening quad; the screen UI is drawn on top of it afterwards.
// A scene drawn smaller than the picture (see SceneRenderer's scene scale) is finished at its own size and
// then stretched to the picture: the smoothing and the vignette are paid per scene pixel, not per picture
// pixel, which on a software rasteriser with a dense screen (a phone's 3x canvas) is most of the frame.
#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "runtime/render/frame_context.hpp"
#include "runtime/render/gl.hpp"

namespace rt {

class FinalPass {
  public:
    FinalPass();

    // Draws `scene` (scene_size pixels) over the whole of `framebuffer` (width x height) with the
    // vignette at `vignette` (0: none).
    void draw(GLuint scene, glm::ivec2 scene_size, int width, int height, GLuint framebuffer, float vignette,
              bool smooth_edges, const FrameContext& frame);

  private:
    // The scene finished at its own size, for stretching; made when first needed.
    struct Finished {
        gl::Framebuffer fbo;
        gl::Texture texture;
        glm::ivec2 size{0};
    };
    bool ensure_finished(glm::ivec2 size);
    void shade(GLuint scene, glm::ivec2 scene_size, GLuint framebuffer, glm::ivec2 viewport, float vignette,
               bool smooth_edges, const FrameContext& frame);
    // The full-screen triangle with the bound program and texture; leaves the depth writes on again.
    void draw_triangle(const FrameContext& frame);

    Finished finished_;
    gl::Program program_;
    std::unique_ptr<gl::Program> stretch_;  // built when a scene is first stretched
    GLint u_stretch_scene_ = -1;
    gl::VertexArray vao_ = gl::VertexArray::create();  // no buffers: the triangle comes from gl_VertexID
    GLint u_scene_ = -1, u_texel_ = -1, u_vignette_ = -1, u_smooth_ = -1;
};

}  // namespace rt
