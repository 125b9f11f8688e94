// Particle effects as camera-facing soft discs, all effects in one instanced draw.
#pragma once

#include "runtime/render/frame_context.hpp"
#include "runtime/render/gl.hpp"

namespace rt {

class ParticlePass {
  public:
    ParticlePass();
    void draw(const FrameContext& frame);
    int particle_count() const { return count_; }

  private:
    gl::Program program_;
    gl::InstancedQuad quads_{2};  // position and size, colour
    GLint u_view_proj_ = -1, u_right_ = -1, u_up_ = -1;
    int count_ = 0;
};

}  // namespace rt
