/*
 * Packs the visible footprints into one instance buffer and draws them as discs in a single call
 * that multiplies the colours already in the bound framebuffer. The opaque scene therefore has to
 * be drawn first, and the caller's depth test decides which blobs are hidden.
 */
#include "runtime/render/shadow_pass.hpp"

#include <cmath>

#include <glm/gtc/type_ptr.hpp>

namespace rt {

namespace {

const char* disc_vertex = R"(
layout(location = 0) in vec2 a_corner;
layout(location = 1) in vec4 i_center;  // xyz, strength
layout(location = 2) in vec4 i_axes;    // u.xz, v.xz
uniform mat4 u_view_proj;
out vec2 v_local;
out float v_strength;
void main() {
    vec3 p = i_center.xyz + vec3(i_axes.x, 0.0, i_axes.y) * a_corner.x + vec3(i_axes.z, 0.0, i_axes.w) * a_corner.y;
    v_local = a_corner;
    v_strength = i_center.w;
    gl_Position = u_view_proj * vec4(p, 1.0);
}
)";
// Full strength up to 0.35 of the radius, fading to none at 1: a strength of 0.4 multiplies the
// middle by 0.6 and the rim by 1.
const char* disc_fragment = R"(
in vec2 v_local;
in float v_strength;
out vec4 frag;
// Multiplies what is under it (blend: zero, source colour), so a blob costs only its own pixels.
void main() {
    float r = length(v_local);
    float dark = v_strength * (1.0 - smoothstep(0.35, 1.0, r));
    frag = vec4(vec3(1.0 - dark), 1.0);
}
)";

}  // namespace

ShadowPass::ShadowPass()
    : program_("shadow disc", disc_vertex, disc_fragment), u_view_proj_(program_.uniform("u_view_proj")) {}

int ShadowPass::draw(const FrameContext& frame, const std::vector<Footprint>& footprints) {
    std::vector<float> data;
    data.reserve(footprints.size() * 8);
    for (const Footprint& f : footprints) {
        // Half extents of the box around centre ± u ± v; the axes' y is world z. Axes (2, 1) and
        // (-1, 2) reach 3 along both x and z.
        const glm::vec3 reach(std::abs(f.axis_u.x) + std::abs(f.axis_v.x), 0.0f,
                              std::abs(f.axis_u.y) + std::abs(f.axis_v.y));
        if (!frame.frustum.may_see(f.center, reach)) continue;
        // Eight floats in the order of i_center and i_axes; the reserve above and the count
        // returned below rely on that number.
        const float row[] = {f.center.x, f.center.y, f.center.z, f.strength,
                             f.axis_u.x, f.axis_u.y, f.axis_v.x, f.axis_v.y};
        data.insert(data.end(), std::begin(row), std::end(row));
    }
    if (data.empty()) return 0;
    // Drawn straight onto the floor under them: no buffer of their own, no full-screen pass.
    glEnable(GL_BLEND);
    // The shader's alpha of 1 leaves the framebuffer's alpha as it was.
    glBlendFunc(GL_ZERO, GL_SRC_COLOR);
    glDepthMask(GL_FALSE);
    program_.use();
    glUniformMatrix4fv(u_view_proj_, 1, GL_FALSE, glm::value_ptr(frame.view_projection));
    if (discs_.draw(data)) frame.count_draw();
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    return static_cast<int>(data.size() / 8);
}

}  // namespace rt
