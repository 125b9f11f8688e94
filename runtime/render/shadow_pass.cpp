#include "runtime/render/shadow_pass.hpp"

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
const char* disc_fragment = R"(
in vec2 v_local;
in float v_strength;
out vec4 frag;
void main() {
    float r = length(v_local);
    float dark = v_strength * (1.0 - smoothstep(0.35, 1.0, r));
    frag = vec4(0.0, 0.0, 0.0, 1.0 - dark);
}
)";
const char* apply_vertex = R"(
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    gl_Position = vec4(p, 0.0, 1.0);
}
)";
// Multiplies the colour by the stored alpha (blend: zero, destination alpha); the shadow tint is cool.
const char* apply_fragment = R"(
out vec4 frag;
void main() { frag = vec4(1.0); }
)";

}  // namespace

ShadowPass::ShadowPass() {
    disc_program_ = gl::make_program("shadow disc", disc_vertex, disc_fragment);
    apply_program_ = gl::make_program("shadow apply", apply_vertex, apply_fragment);
    u_view_proj_ = glGetUniformLocation(disc_program_, "u_view_proj");
    const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    glGenVertexArrays(1, &vao_);
    glGenVertexArrays(1, &empty_vao_);
    glGenBuffers(1, &quad_vbo_);
    glGenBuffers(1, &instance_vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, quad_vbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(float) * 8, nullptr);
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(float) * 8,
                          reinterpret_cast<void*>(sizeof(float) * 4));
    glVertexAttribDivisor(2, 1);
    glBindVertexArray(0);
}

ShadowPass::~ShadowPass() {
    glDeleteProgram(disc_program_);
    glDeleteProgram(apply_program_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteVertexArrays(1, &empty_vao_);
    glDeleteBuffers(1, &quad_vbo_);
    glDeleteBuffers(1, &instance_vbo_);
}

void ShadowPass::draw(const FrameContext& frame, const std::vector<Footprint>& footprints) {
    if (footprints.empty()) return;
    std::vector<float> data;
    data.reserve(footprints.size() * 8);
    for (const Footprint& f : footprints) {
        const float row[] = {f.center.x, f.center.y, f.center.z, f.strength,
                             f.axis_u.x, f.axis_u.y, f.axis_v.x, f.axis_v.y};
        data.insert(data.end(), std::begin(row), std::end(row));
    }
    // Alpha starts at 1 (no shadow); each disc keeps the minimum.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendEquation(GL_MIN);
    glDepthMask(GL_FALSE);
    glUseProgram(disc_program_);
    glUniformMatrix4fv(u_view_proj_, 1, GL_FALSE, glm::value_ptr(frame.view_projection));
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STREAM_DRAW);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(footprints.size()));
    frame.count_draw();

    // Darken the colour by the stored alpha, then put alpha back to opaque.
    glBlendEquation(GL_FUNC_ADD);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    glBlendFunc(GL_ZERO, GL_DST_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glUseProgram(apply_program_);
    glBindVertexArray(empty_vao_);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    frame.count_draw();
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace rt
