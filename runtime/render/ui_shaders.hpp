// The shader that draws every flat thing: UI rectangles, procedural sprites, text, world-space bars and
// labels, and the vignette. One vertex format and one program, so a whole canvas is one draw call.
#pragma once

#include <string>
#include <string_view>

namespace rt::ui_shader {

// Vertex: position (3), uv (2), colour (4), shape (4: mode, rect width, rect height, corner radius).
inline constexpr int floats_per_vertex = 13;

enum Mode : int {
    solid = 0,
    text = 1,
    text_outlined = 2,
    vignette = 3,
    sprite_base = 10,  // + index in procedural_sprite_names()
};

// The mode of a sprite name ("" is a plain rectangle).
int sprite_mode(std::string_view name);

extern const char* vertex_source;
extern const char* fragment_source;

}  // namespace rt::ui_shader
