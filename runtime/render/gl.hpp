// The OpenGL ES 3.0 subset we draw with, and the pieces every pass is built from: owning handles for GL
// names, a linked program with its uniforms, float vertex layouts, and the instanced corner quad.
#pragma once

#include <GLES3/gl3.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace rt::gl {

// One GL name that is deleted with its owner; moves, never copies. `Kind` says how names of its sort are
// made and deleted.
template <typename Kind>
class Handle {
  public:
    Handle() = default;
    explicit Handle(GLuint name) : name_(name) {}
    ~Handle() { reset(); }
    Handle(Handle&& other) noexcept : name_(std::exchange(other.name_, 0)) {}
    Handle& operator=(Handle&& other) noexcept {
        if (this != &other) {
            reset();
            name_ = std::exchange(other.name_, 0);
        }
        return *this;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    // A fresh name of this kind.
    static Handle create() { return Handle(Kind::create()); }
    void reset() {
        if (name_) Kind::destroy(name_);
        name_ = 0;
    }
    GLuint get() const { return name_; }
    explicit operator bool() const { return name_ != 0; }

  private:
    GLuint name_ = 0;
};

namespace kind {
// Names made and deleted in arrays (glGenBuffers / glDeleteBuffers and the like).
template <auto generate, auto remove>
struct Generated {
    static GLuint create() {
        GLuint n = 0;
        generate(1, &n);
        return n;
    }
    static void destroy(GLuint n) { remove(1, &n); }
};
using BufferKind = Generated<&glGenBuffers, &glDeleteBuffers>;
using VertexArrayKind = Generated<&glGenVertexArrays, &glDeleteVertexArrays>;
using TextureKind = Generated<&glGenTextures, &glDeleteTextures>;
using FramebufferKind = Generated<&glGenFramebuffers, &glDeleteFramebuffers>;
using RenderbufferKind = Generated<&glGenRenderbuffers, &glDeleteRenderbuffers>;
struct ProgramKind {
    static GLuint create() { return glCreateProgram(); }
    static void destroy(GLuint n) { glDeleteProgram(n); }
};
}  // namespace kind

using Buffer = Handle<kind::BufferKind>;
using VertexArray = Handle<kind::VertexArrayKind>;
using Texture = Handle<kind::TextureKind>;
using Framebuffer = Handle<kind::FramebufferKind>;
using Renderbuffer = Handle<kind::RenderbufferKind>;

// A linked program from GLSL ES 3.00 sources (without the #version line). Throws std::runtime_error
// with the driver's log when a shader does not compile or the program does not link.
class Program {
  public:
    Program(const char* name, const std::string& vertex, const std::string& fragment);
    void use() const { glUseProgram(name_.get()); }
    // Where a uniform lives (-1 when the program has none of that name: setting it does nothing).
    GLint uniform(const char* name) const { return glGetUniformLocation(name_.get(), name); }
    GLuint get() const { return name_.get(); }

  private:
    Handle<kind::ProgramKind> name_;
};

// One float attribute of an interleaved vertex: its location and how many floats it has.
struct Attribute {
    GLuint location;
    GLint floats;
    // 1: advances once per instance instead of once per vertex.
    GLuint divisor = 0;
};
// Points `attributes` of the bound vertex array, in order and packed, at the buffer bound to
// GL_ARRAY_BUFFER starting `base` bytes in; the stride is their sum unless `stride_floats` is given.
void float_attributes(std::initializer_list<Attribute> attributes, std::size_t base = 0,
                      GLsizei stride_floats = 0);

// A square of two triangles (corners -1..1 at location 0) drawn once per instance, each instance a row
// of `vec4s` vec4 attributes at locations 1, 2, ...: blobs, particles.
class InstancedQuad {
  public:
    explicit InstancedQuad(int vec4s);
    // Draws one quad per row of `rows` (vec4s * 4 floats each); returns false when there were none.
    bool draw(const std::vector<float>& rows) const;

  private:
    int floats_per_row_;
    VertexArray vao_ = VertexArray::create();
    Buffer corners_ = Buffer::create(), rows_ = Buffer::create();
};

}  // namespace rt::gl
