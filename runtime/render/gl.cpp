/*
 * Builds shader programs, describes float vertex layouts and draws instanced quads. Program
 * compiles both stages through compile() before it links them, and every GL name sits in an owning
 * handle, so an exception at any step releases what was made. InstancedQuad records its layout in
 * a vertex array once through float_attributes(); after that draw() just refills the row buffer.
 * All of it needs a current GL context.
 */
#include "runtime/render/gl.hpp"

#include <stdexcept>

namespace rt::gl {

namespace {

// Has no create(), because glCreateShader needs the stage; compile() wraps the name itself.
struct ShaderKind {
    static void destroy(GLuint n) { glDeleteShader(n); }
};
using Shader = Handle<ShaderKind>;

Shader compile(const char* name, GLenum type, const std::string& source) {
    // GLSL ES wants the version line first and gives fragment shaders no default float precision.
    // Line numbers in the driver's log count these two lines as well.
    const std::string full = "#version 300 es\nprecision highp float;\n" + source;
    Shader shader(glCreateShader(type));
    const char* text = full.c_str();
    glShaderSource(shader.get(), 1, &text, nullptr);
    glCompileShader(shader.get());
    GLint ok = 0;
    glGetShaderiv(shader.get(), GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(shader.get(), GL_INFO_LOG_LENGTH, &len);
        // The extra zero byte keeps the log a terminated string even when the driver reports
        // length 0.
        std::vector<char> log(static_cast<std::size_t>(len) + 1);
        glGetShaderInfoLog(shader.get(), len, nullptr, log.data());
        throw std::runtime_error(std::string("shader ") + name +
                                 (type == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") + ": " +
                                 log.data());
    }
    return shader;
}

}  // namespace

Program::Program(const char* name, const std::string& vertex, const std::string& fragment) {
    // The shaders are deleted on every way out, a broken fragment shader included; the program keeps
    // what it linked.
    const Shader vs = compile(name, GL_VERTEX_SHADER, vertex);
    const Shader fs = compile(name, GL_FRAGMENT_SHADER, fragment);
    name_ = Handle<kind::ProgramKind>::create();
    glAttachShader(name_.get(), vs.get());
    glAttachShader(name_.get(), fs.get());
    glLinkProgram(name_.get());
    GLint ok = 0;
    glGetProgramiv(name_.get(), GL_LINK_STATUS, &ok);
    // A throw from here still deletes the program, since name_ is already a constructed member.
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(name_.get(), GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<std::size_t>(len) + 1);
        glGetProgramInfoLog(name_.get(), len, nullptr, log.data());
        throw std::runtime_error(std::string("shader ") + name + " (link): " + log.data());
    }
}

void float_attributes(std::initializer_list<Attribute> attributes, std::size_t base, GLsizei stride_floats) {
    GLsizei stride = stride_floats;
    if (stride == 0)
        for (const Attribute& a : attributes) stride += a.floats;
    std::size_t offset = base;
    for (const Attribute& a : attributes) {
        glEnableVertexAttribArray(a.location);
        // GL stores the buffer bound at this moment with the attribute, so the vertex array and
        // buffer must be bound before the call; later buffer binds do not change it.
        glVertexAttribPointer(a.location, a.floats, GL_FLOAT, GL_FALSE,
                              stride * static_cast<GLsizei>(sizeof(float)), reinterpret_cast<void*>(offset));
        glVertexAttribDivisor(a.location, a.divisor);
        offset += static_cast<std::size_t>(a.floats) * sizeof(float);
    }
}

InstancedQuad::InstancedQuad(int vec4s) : floats_per_row_(vec4s * 4) {
    const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    glBindVertexArray(vao_.get());
    glBindBuffer(GL_ARRAY_BUFFER, corners_.get());
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    float_attributes({{0, 2}});
    glBindBuffer(GL_ARRAY_BUFFER, rows_.get());
    // With two vec4s a row is 8 floats, or 32 bytes: location 1 reads at byte 0 and location 2 at
    // byte 16, both advancing once per instance.
    for (int i = 0; i < vec4s; ++i)
        float_attributes({{static_cast<GLuint>(1 + i), 4, 1}},
                         sizeof(float) * 4 * static_cast<std::size_t>(i), floats_per_row_);
    glBindVertexArray(0);
}

bool InstancedQuad::draw(const std::vector<float>& rows) const {
    // Integer division drops an incomplete last row: 20 floats at 8 a row draw two quads.
    const auto count = static_cast<GLsizei>(rows.size() / static_cast<std::size_t>(floats_per_row_));
    if (count == 0) return false;
    glBindVertexArray(vao_.get());
    glBindBuffer(GL_ARRAY_BUFFER, rows_.get());
    // New storage under the same buffer name, so the vertex array's pointers still hold however
    // many rows come.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(rows.size() * sizeof(float)), rows.data(),
                 GL_STREAM_DRAW);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, count);
    glBindVertexArray(0);
    return true;
}

}  // namespace rt::gl
