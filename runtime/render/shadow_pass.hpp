// Soft blob shadows: a dark disc on the floor under each footprint, multiplied straight into the picture
// (no buffer of their own and no full-screen step). Blobs rarely overlap; where they do, both darken.
#pragma once

#include <vector>

#include "runtime/render/frame_context.hpp"
#include "runtime/render/gl.hpp"
#include "runtime/render/mesh_pass.hpp"

namespace rt {

class ShadowPass {
  public:
    ShadowPass();
    ~ShadowPass();
    void draw(const FrameContext& frame, const std::vector<Footprint>& footprints);

  private:
    GLuint disc_program_ = 0, vao_ = 0, quad_vbo_ = 0, instance_vbo_ = 0;
    GLint u_view_proj_ = -1;
};

}  // namespace rt
