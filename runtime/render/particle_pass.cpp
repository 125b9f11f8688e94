#include "runtime/render/particle_pass.hpp"

#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "runtime/core/world.hpp"
#include "runtime/fx/fx_service.hpp"
#include "runtime/fx/particle_effect.hpp"

namespace rt {

namespace {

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

ParticlePass::ParticlePass() {
    program_ = gl::make_program("particles", vertex_source, fragment_source);
    u_view_proj_ = glGetUniformLocation(program_, "u_view_proj");
    u_right_ = glGetUniformLocation(program_, "u_right");
    u_up_ = glGetUniformLocation(program_, "u_up");
    const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &quad_vbo_);
    glGenBuffers(1, &instance_vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, quad_vbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
    for (GLuint a = 1; a <= 2; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, sizeof(float) * 8,
                              reinterpret_cast<void*>(sizeof(float) * 4 * (a - 1)));
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
}

ParticlePass::~ParticlePass() {
    glDeleteProgram(program_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &quad_vbo_);
    glDeleteBuffers(1, &instance_vbo_);
}

void ParticlePass::draw(const FrameContext& frame) {
    std::vector<float> data;
    for (ParticleEffect* e : frame.world->service<FxService>().effects())
        for (const Particle& p : e->particles()) {
            const Color c = e->particle_color(p);
            const float row[] = {p.position.x, p.position.y, p.position.z, e->particle_size(p),
                                 c.r,          c.g,          c.b,          c.a};
            data.insert(data.end(), std::begin(row), std::end(row));
        }
    count_ = static_cast<int>(data.size() / 8);
    if (count_ == 0) return;
    glUseProgram(program_);
    glUniformMatrix4fv(u_view_proj_, 1, GL_FALSE, glm::value_ptr(frame.view_projection));
    glUniform3fv(u_right_, 1, glm::value_ptr(frame.camera_right));
    glUniform3fv(u_up_, 1, glm::value_ptr(frame.camera_up));
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STREAM_DRAW);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, count_);
    frame.count_draw();
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

}  // namespace rt
