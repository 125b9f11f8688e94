/*
 * Gathers the particles of all effects into one flat float array, eight floats each, and hands it
 * to the quad helper for a single instanced draw. The rows are rebuilt on every call, so nothing
 * but the particle count carries over between frames.
 */
#include "runtime/render/particle_pass.hpp"

#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "runtime/core/world.hpp"
#include "runtime/fx/fx_service.hpp"
#include "runtime/fx/particle_effect.hpp"

namespace rt {

namespace {

// A corner coordinate of 1 lands half of i_pos_size.w from the centre, and the fragment shader
// fades to nothing at that radius, so w is the disc's diameter.
const char* vertex_source = R"(
layout(location = 0) in vec2 a_corner;
layout(location = 1) in vec4 i_pos_size;
layout(location = 2) in vec4 i_color;
uniform mat4 u_view_proj;
uniform vec3 u_right;
uniform vec3 u_up;
out vec2 v_local;
out vec4 v_color;
void main() {
    vec3 p = i_pos_size.xyz + (u_right * a_corner.x + u_up * a_corner.y) * (0.5 * i_pos_size.w);
    v_local = a_corner;
    v_color = i_color;
    gl_Position = u_view_proj * vec4(p, 1.0);
}
)";
// A bright core with a soft edge reads as sparkle, confetti or puff depending on the colour.
const char* fragment_source = R"(
in vec2 v_local;
in vec4 v_color;
out vec4 frag;
void main() {
    float r = length(v_local);
    float a = 1.0 - smoothstep(0.75, 1.0, r);
    vec3 c = mix(v_color.rgb, vec3(1.0), 0.35 * (1.0 - smoothstep(0.0, 0.5, r)));
    frag = vec4(c, v_color.a * a);
    if (frag.a < 0.01) discard;
}
)";

}  // namespace

ParticlePass::ParticlePass()
    : program_("particles", vertex_source, fragment_source),
      u_view_proj_(program_.uniform("u_view_proj")),
      u_right_(program_.uniform("u_right")),
      u_up_(program_.uniform("u_up")) {}

void ParticlePass::draw(const FrameContext& frame) {
    std::vector<float> data;
    for (ParticleEffect* e : frame.world->service<FxService>().effects())
        for (const Particle& p : e->particles()) {
            const Color c = e->particle_color(p);
            // The order must match i_pos_size and then i_color in the vertex shader.
            const float row[] = {p.position.x, p.position.y, p.position.z, e->particle_size(p),
                                 c.r,          c.g,          c.b,          c.a};
            data.insert(data.end(), std::begin(row), std::end(row));
        }
    // Set before the early return, so an empty frame reports 0.
    count_ = static_cast<int>(data.size() / 8);
    if (count_ == 0) return;
    program_.use();
    glUniformMatrix4fv(u_view_proj_, 1, GL_FALSE, glm::value_ptr(frame.view_projection));
    glUniform3fv(u_right_, 1, glm::value_ptr(frame.camera_right));
    glUniform3fv(u_up_, 1, glm::value_ptr(frame.camera_up));
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Discs are hidden by nearer solid things but write no depth, so their soft edges do not cut
    // into one another.
    glDepthMask(GL_FALSE);
    if (quads_.draw(data)) frame.count_draw();
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

}  // namespace rt
