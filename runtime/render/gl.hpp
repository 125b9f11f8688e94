// The OpenGL ES 3.0 subset we draw with, and small helpers for shaders and buffers.
#pragma once

#include <GLES3/gl3.h>

#include <string>

namespace rt::gl {

// Compiles and links a program from GLSL ES 3.00 sources (without the #version line); throws
// std::runtime_error with the driver's log on failure.
GLuint make_program(const char* name, const std::string& vertex, const std::string& fragment);

}  // namespace rt::gl
