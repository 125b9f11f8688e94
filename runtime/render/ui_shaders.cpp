/*
 * Builds the GLSL that draws the flat quads, and turns a sprite name into the mode number that a
 * quad's vertices carry. A sprite's position in procedural_sprite_names() ties the parts together:
 * sprite_mode() adds it to sprite_base, the shader's main() subtracts 10 again to get `s`, and
 * SpriteSet uses it as a bit number. fragment_source() joins a fixed head, an if/else chain with
 * the branches of the requested sprites, and a fixed tail that turns the distance `d` into an
 * anti-aliased colour. The plain modes return inside the head, before the chain, so they work with
 * an empty set too.
 */
#include "runtime/render/ui_shaders.hpp"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "runtime/ui/sprites.hpp"

namespace rt::ui_shader {

// An unknown name gives the same result as an empty one, a plain rectangle, so a misspelt sprite
// shows as a solid block and raises no error. The search is linear. For example "coin" stands at
// index 2, which gives mode 12, and the shader gets s = 2 back from it.
int sprite_mode(std::string_view name) {
    if (name.empty()) return solid;
    const auto& names = procedural_sprite_names();
    const auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? solid : sprite_base + static_cast<int>(it - names.begin());
}

namespace {

// The inputs at locations 0 to 3 take 3 + 2 + 4 + 4 floats, which is floats_per_vertex, so a
// change here has to be made there and in the attribute setup as well. a_shape is passed on flat
// because it holds the mode and the rectangle's size: these must reach the fragment shader as they
// were written, not blended between corners. With flat, one vertex of a triangle supplies the
// value, so all corners of a quad must carry the same shape.
const char* vertex_shader = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_shape;
uniform mat4 u_matrix;
out vec2 v_uv;
out vec4 v_color;
flat out vec4 v_shape;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_shape = a_shape;
    gl_Position = u_matrix * vec4(a_pos, 1.0);
}
)";

// Sprites are signed distances in a square frame q in [-1, 1] (y up) fitted to the shorter side of the
// rectangle; anti-aliasing comes from screen-space derivatives, so any size stays sharp.
const char* fragment_head = R"(
in vec2 v_uv;
in vec4 v_color;
flat in vec4 v_shape;
uniform sampler2D u_font;
out vec4 frag;

float sd_box(vec2 p, vec2 b) { vec2 d = abs(p) - b; return length(max(d, 0.0)) + min(max(d.x, d.y), 0.0); }
float sd_round_box(vec2 p, vec2 b, float r) { return sd_box(p, b - vec2(r)) - r; }
float sd_segment(vec2 p, vec2 a, vec2 b, float w) {
    vec2 pa = p - a, ba = b - a;
    float h = clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
    return length(pa - ba * h) - w;
}
float sd_star(vec2 p, float r, float rf) {
    const vec2 k1 = vec2(0.809016994375, -0.587785252292);
    const vec2 k2 = vec2(-k1.x, k1.y);
    p.x = abs(p.x);
    p -= 2.0 * max(dot(k1, p), 0.0) * k1;
    p -= 2.0 * max(dot(k2, p), 0.0) * k2;
    p.x = abs(p.x);
    p.y -= r;
    vec2 ba = rf * vec2(-k1.y, k1.x) - vec2(0, 1);
    float h = clamp(dot(p, ba) / dot(ba, ba), 0.0, r);
    return length(p - ba * h) * sign(p.y * ba.x - p.x * ba.y);
}
float sd_trapezoid(vec2 p, float r1, float r2, float he) {
    vec2 k1 = vec2(r2, he);
    vec2 k2 = vec2(r2 - r1, 2.0 * he);
    p.x = abs(p.x);
    vec2 ca = vec2(p.x - min(p.x, (p.y < 0.0) ? r1 : r2), abs(p.y) - he);
    vec2 cb = p - k1 + k2 * clamp(dot(k1 - p, k2) / dot(k2, k2), 0.0, 1.0);
    float s = (cb.x < 0.0 && ca.y < 0.0) ? -1.0 : 1.0;
    return s * sqrt(min(dot(ca, ca), dot(cb, cb)));
}
// An arc of a ring opening to +x.
float sd_wave(vec2 p, vec2 c, float radius, float w) {
    vec2 d = p - c;
    float ring = abs(length(d) - radius) - w;
    return max(ring, abs(d.y) * 1.1 - d.x);
}
float sd_speaker(vec2 q) {
    float body = sd_round_box(q - vec2(-0.62, 0.0), vec2(0.16, 0.22), 0.04);
    float cone = sd_trapezoid(vec2(q.y, q.x + 0.3), 0.2, 0.52, 0.2);
    return min(body, cone);
}
float sd_phone(vec2 q) {
    float outer = sd_round_box(q, vec2(0.3, 0.56), 0.1);
    float screen = sd_round_box(q - vec2(0.0, 0.04), vec2(0.19, 0.38), 0.03);
    return max(outer, -screen);
}
float sd_vibration_waves(vec2 q) {
    vec2 a = vec2(abs(q.x), q.y);
    float w1 = sd_segment(a, vec2(0.5, -0.26), vec2(0.5, 0.26), 0.05);
    float w2 = sd_segment(a, vec2(0.7, -0.15), vec2(0.7, 0.15), 0.05);
    return min(w1, w2);
}
float with_slash(float d, vec2 q) {
    float slash = sd_segment(q, vec2(-0.72, -0.72), vec2(0.72, 0.72), 0.075);
    return min(max(d, -(slash - 0.09)), slash);
}
float sd_cog(vec2 p) {
    float sector = 6.2831853 / 8.0;
    float a = atan(p.y, p.x);
    float ang = mod(a + sector * 0.5, sector) - sector * 0.5;
    vec2 q = length(p) * vec2(cos(ang), sin(ang));
    float teeth = sd_round_box(q - vec2(0.8, 0.0), vec2(0.18, 0.17), 0.04);
    float body = length(p) - 0.66;
    return max(min(body, teeth), -(length(p) - 0.27));
}
float sd_hand(vec2 q) {
    float finger = sd_segment(q, vec2(-0.12, -0.1), vec2(-0.12, 0.72), 0.13);
    float palm = sd_round_box(q - vec2(0.1, -0.38), vec2(0.36, 0.34), 0.16);
    float k1 = sd_segment(q, vec2(0.1, -0.2), vec2(0.1, 0.06), 0.11);
    float k2 = sd_segment(q, vec2(0.3, -0.22), vec2(0.3, 0.0), 0.1);
    float thumb = sd_segment(q, vec2(-0.2, -0.4), vec2(-0.46, -0.1), 0.11);
    return min(min(min(finger, palm), min(k1, k2)), thumb);
}
float sd_question(vec2 q) {
    vec2 c = q - vec2(0.0, 0.22);
    float ring = abs(length(c) - 0.25) - 0.09;
    ring = max(ring, -max(-c.y - 0.02, c.x));  // open at the lower left
    float stem = sd_segment(q, vec2(0.0, -0.04), vec2(0.0, -0.16), 0.09);
    float dot_ = length(q - vec2(0.0, -0.42)) - 0.1;
    return min(min(ring, stem), dot_);
}

float coverage(float d) {
    float w = max(fwidth(d), 1e-5);
    return clamp(0.5 - d / w, 0.0, 1.0);
}

void main() {
    int mode = int(v_shape.x + 0.5);
    vec2 size = v_shape.yz;
    vec4 c = v_color;
    if (mode == 0) { frag = c; return; }
    if (mode == 1 || mode == 2) {
        float d = texture(u_font, v_uv).r;
        float w = max(fwidth(d) * 0.7, 1e-4);
        float fill = smoothstep(0.5 - w, 0.5 + w, d);
        if (mode == 2) {
            float edge = smoothstep(0.34 - w, 0.34 + w, d);
            vec3 rgb = mix(c.rgb * 0.22, c.rgb, fill);
            frag = vec4(rgb, c.a * max(fill, edge * 0.85));
        } else {
            frag = vec4(c.rgb, c.a * fill);
        }
        if (frag.a < 0.004) discard;
        return;
    }
    if (mode == 3) {
        vec2 p = (v_uv - 0.5) * 2.0;
        float r = length(p * vec2(0.85, 1.0));
        frag = vec4(0.0, 0.0, 0.0, c.a * smoothstep(0.55, 1.45, r));
        return;
    }
    // Sprites: p in rectangle units (y up) centred, q the fitted square frame.
    vec2 p = (vec2(v_uv.x, 1.0 - v_uv.y) - 0.5) * size;
    float half_ = 0.5 * min(size.x, size.y);
    vec2 q = p / half_;
    float d = 1.0;       // distance in q units
    float tone = 1.0;    // shading multiplied into the tint
    float alpha = 1.0;
    vec3 inner = vec3(1.0);
    float inner_cover = 0.0;
    int s = mode - 10;
)";

// Each sprite's branch of the fragment shader, in procedural_sprite_names() order: it sets the distance
// `d` (and may shade `c`, `tone`, `alpha`) from p (rectangle units) and q (the fitted square frame).
// `cheap`: its code costs about what a plain rectangle's does (see SpriteSet::shapes()).
struct SpriteBranch {
    // Compared with procedural_sprite_names() in fragment_source() and quoted in its error; it
    // does not go into the GLSL.
    std::string_view name;
    // Read by SpriteSet::shapes(), so changing it also moves the sprite in or out of what costly()
    // returns.
    bool cheap;
    // Pasted between the braces of its own `if`, so its locals may reuse names, as `r` in both
    // rounded and coin. It must leave `d` negative inside the shape and positive outside, in units
    // of q; code that measures in p therefore divides by half_.
    const char* code;
};
// The row number is the sprite's index, so a new sprite needs its name, sprite_count and a row
// here changed together. Too many rows fail to compile, but too few leave blank rows at the end,
// which the name check in fragment_source() catches at run time. In "rounded", a radius of 0 picks
// a default: a 200 by 100 rectangle has half_ = 50 and gets 36, while a 200 by 40 one has half_ =
// 20 and gets 20, fully round ends.
const std::array<SpriteBranch, sprite_count> sprite_branches = {{
    {"rounded", true, R"(        float r = v_shape.w > 0.0 ? v_shape.w : min(half_, 36.0);
        d = sd_round_box(p, size * 0.5, min(r, half_)) / half_;
        tone = mix(0.93, 1.04, v_uv.y < 0.5 ? 1.0 : 1.0 - (v_uv.y - 0.5) * 0.6);
)"},
    {"circle", true, R"(        d = length(q) - 1.0;
)"},
    // coin: gold disc, darker rim, embossed ring, a shine
    {"coin", false, R"(        d = length(q) - 1.0;
        float r = length(q);
        vec3 gold = vec3(1.0, 0.80, 0.16);
        vec3 col = r > 0.8 ? gold * 0.82 : gold;
        col = mix(col, gold * 0.7, 1.0 - smoothstep(0.0, 0.05, abs(r - 0.6) - 0.02));
        float star = sd_star(q * 1.0, 0.38, 0.5);
        col = mix(col, gold * 0.78, coverage(star / 1.0));
        col += vec3(0.18) * (1.0 - smoothstep(0.0, 0.25, length(q - vec2(-0.38, 0.42)) - 0.05));
        c.rgb *= col;
)"},
    {"cog", false, R"(        d = sd_cog(q);
)"},
    {"speaker", false,
     R"(        d = min(sd_speaker(q), min(sd_wave(q, vec2(-0.2, 0.0), 0.42, 0.07), sd_wave(q, vec2(-0.2, 0.0), 0.7, 0.07)));
)"},
    {"speaker_off", false,
     R"(        d = with_slash(min(sd_speaker(q), sd_wave(q, vec2(-0.2, 0.0), 0.42, 0.07)), q);
)"},
    {"vibration", false, R"(        d = min(sd_phone(q), sd_vibration_waves(q));
)"},
    {"vibration_off", false, R"(        d = with_slash(sd_phone(q), q);
)"},
    // hand: the tint with a dark outline
    {"hand", false, R"(        float h = sd_hand(q);
        d = h - 0.07;
        inner_cover = coverage(h);
        inner = vec3(1.0);
        c.rgb = mix(c.rgb * 0.2, c.rgb, inner_cover);
)"},
    // help: a disc with a white question mark
    {"help", false, R"(        d = length(q) - 1.0;
        float m = coverage(sd_question(q * 1.15));
        c.rgb = mix(c.rgb, vec3(1.0), m);
)"},
    {"bar", true, R"(        d = sd_round_box(p, size * 0.5, half_) / half_;
)"},
    // joystick_base: a translucent disc with a firmer rim
    {"joystick_base", true, R"(        float r = length(q);
        d = r - 1.0;
        alpha = mix(0.35, 0.85, smoothstep(0.8, 0.86, r));
)"},
    {"joystick_knob", true, R"(        d = length(q) - 1.0;
        tone = mix(1.05, 0.85, smoothstep(-0.2, 1.0, -q.y * 0.5 + length(q) * 0.5));
)"},
    {"check", false,
     R"(        d = min(sd_segment(q, vec2(-0.55, 0.02), vec2(-0.16, -0.38), 0.14), sd_segment(q, vec2(-0.16, -0.38), vec2(0.6, 0.46), 0.14));
)"},
    {"cross", false,
     R"(        d = min(sd_segment(q, vec2(-0.5, -0.5), vec2(0.5, 0.5), 0.14), sd_segment(q, vec2(-0.5, 0.5), vec2(0.5, -0.5), 0.14));
)"},
    {"star", false, R"(        d = sd_star(q, 0.95, 0.45);
)"},
    // arrow: pointing up, the tint with a dark outline
    {"arrow", false, R"(        float a = min(sd_segment(q, vec2(0.0, -0.72), vec2(0.0, 0.5), 0.16),
                      min(sd_segment(q, vec2(0.0, 0.74), vec2(-0.52, 0.2), 0.16),
                          sd_segment(q, vec2(0.0, 0.74), vec2(0.52, 0.2), 0.16)));
        d = a - 0.08;
        c.rgb = mix(c.rgb * 0.2, c.rgb, coverage(a));
)"},
}};

// coverage() gives 0.5 on the outline and reaches 0 or 1 about half a pixel to either side. If no
// branch matched `s`, `d` still has its starting value of 1.0, coverage is 0 and the pixel is
// discarded: a sprite drawn with a program that lacks it is invisible. The last brace closes the
// main() opened in fragment_head.
const char* fragment_tail = R"(    float cover = coverage(d);
    frag = vec4(c.rgb * tone, c.a * alpha * cover);
    if (frag.a < 0.004) discard;
}
)";

}  // namespace

// One vertex shader serves all sprite sets; only the fragment shader differs between programs.
const char* vertex_source = vertex_shader;

SpriteSet SpriteSet::shapes() {
    // Worked out on the first call and kept, since the table is constant. Rows 0, 1, 10, 11 and 12
    // are marked cheap, so the bits are 1 + 2 + 1024 + 2048 + 4096 = 7171.
    static const SpriteSet cheap = [] {
        SpriteSet set;
        for (int i = 0; i < sprite_count; ++i)
            if (sprite_branches[static_cast<std::size_t>(i)].cheap) set.bits |= 1u << i;
        return set;
    }();
    return cheap;
}

// Bits at sprite_count and above must be clear, as all() and of_mode() ensure: the loop does not
// look at them, yet they would still make the set count as non-empty and add a closing brace. The
// whole table is checked on every call, whichever sprites are asked for, and a mismatch throws
// std::logic_error.
std::string fragment_source(SpriteSet sprites) {
    // The branches are told apart by their index in the sprites' names: a row out of place would draw
    // another sprite's picture.
    const auto& names = procedural_sprite_names();
    // Comes before the name check, which indexes sprite_branches by positions in `names` and could
    // otherwise run past its end.
    if (names.size() != sprite_branches.size())
        throw std::logic_error("the UI shader has " + std::to_string(sprite_branches.size()) +
                               " sprite branches for " + std::to_string(names.size()) + " sprites");
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] != sprite_branches[i].name)
            throw std::logic_error("the UI shader's sprite branch " + std::to_string(i) + " is '" +
                                   std::string(sprite_branches[i].name) + "', the sprite there is '" +
                                   names[i] + "'");
    std::string source = fragment_head;
    // Opens the first branch; after that it also closes the one before. Sprites 0 and 2 give "if
    // (s == 0) {", the code, "} else if (s == 2) {", the code, and then the final brace.
    const char* branch_start = "    if";
    for (int i = 0; i < sprite_count; ++i) {
        if (!sprites.has(i)) continue;
        source += branch_start;
        // Tests the sprite's index in the full list, not its place in this chain, so the same
        // vertices work with any program that holds the sprite.
        source += " (s == " + std::to_string(i) + ") {\n";
        source += sprite_branches[static_cast<std::size_t>(i)].code;
        branch_start = "    } else if";
    }
    // An empty set opened no branch, and a brace here would then end main() before the tail.
    if (sprites.bits != 0) source += "    }\n";
    return source + fragment_tail;
}

}  // namespace rt::ui_shader
