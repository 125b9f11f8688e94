// The shader that draws every flat thing: UI rectangles, procedural sprites, text, world-space bars and
// labels, and the vignette. One vertex format and one program, so a whole canvas is one draw call. The
// program can be built for a few sprites only: a software rasteriser compiles the code of every sprite
// into every program, and the first frame's program is paid for before anything shows.
#pragma once

#include <bit>
#include <cstdint>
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

// How many procedural sprites there are (procedural_sprite_names()).
inline constexpr int sprite_count = 17;

// A set of sprites by index; the plain modes (solid, text, vignette) are in every program.
struct SpriteSet {
    std::uint32_t bits = 0;
    static SpriteSet all() { return {(1u << sprite_count) - 1}; }
    // Of a vertex mode; empty for the plain modes.
    static SpriteSet of_mode(int mode) {
        const int i = mode - sprite_base;
        return {i >= 0 && i < sprite_count ? 1u << i : 0u};
    }
    // The sprites whose code costs about what a plain rectangle's does (the rounded box, the circle, the
    // bar, the joystick's two discs: marked cheap in the shader's table of sprites). The others are costly.
    static SpriteSet shapes();
    SpriteSet costly() const { return {bits & ~shapes().bits}; }
    bool empty() const { return bits == 0; }
    int size() const { return std::popcount(bits); }
    bool has(int index) const { return (bits >> index) & 1u; }
    bool covers(SpriteSet other) const { return (other.bits & ~bits) == 0; }
    bool operator==(const SpriteSet&) const = default;
    SpriteSet& operator|=(SpriteSet other) {
        bits |= other.bits;
        return *this;
    }
};

extern const char* vertex_source;
// The fragment shader for the plain modes and the given sprites; all() draws everything.
std::string fragment_source(SpriteSet sprites);

}  // namespace rt::ui_shader
