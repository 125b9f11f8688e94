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
    // Returns how many were drawn: those the camera may see.
    int draw(const FrameContext& frame, const std::vector<Footprint>& footprints);

  private:
    gl::Program program_;
    gl::InstancedQuad discs_{2};  // centre and strength, the two half axes
    GLint u_view_proj_ = -1;
};

}  // namespace rt
