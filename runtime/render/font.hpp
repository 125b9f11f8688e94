// Text from a TrueType font as signed-distance glyphs in one atlas, so one texture serves every size,
// crisp on screen and in the world. Glyphs are rasterised as text first needs them: a start draws only the
// few it shows instead of paying for the whole character set. The font is DejaVu Sans Bold from the Debian
// font package, or the file named by $GYMFLOOR_FONT.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "runtime/render/gl.hpp"

namespace rt {

inline constexpr const char* default_font_path = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

struct Glyph {
    glm::vec2 uv_min{0.0f}, uv_max{0.0f};
    glm::vec2 offset{0.0f};  // top left of the quad from the pen, in em (y down)
    glm::vec2 size{0.0f};    // quad size in em
    float advance = 0;       // in em
};

// One glyph quad of laid-out text, in text units (y down from the top of the first line).
struct GlyphQuad {
    glm::vec2 min, max;
    glm::vec2 uv_min, uv_max;
};

class Font {
  public:
    // Throws std::runtime_error naming the file when it is missing or not a font.
    explicit Font(const std::string& path);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    static std::string path_from_environment();

    GLuint texture() const { return texture_.get(); }
    // Width of each line of `text` at a line height of 1 (lines split at '\n').
    std::vector<float> line_widths(std::string_view text) const;
    // Glyph quads for text at line height `size`, each line aligned by `align` (0 left, 0.5 centre,
    // 1 right) around x = 0, lines stacked downward from y = 0.
    void layout(std::string_view text, float size, float align,
                const std::function<void(const GlyphQuad&)>& out) const;
    // The line height in em (ascent + descent + gap of the font, as a fraction of its size).
    static constexpr float line_spacing = 1.15f;
    // How far the glyphs' tops sit below a line's top, in em.
    float baseline() const { return baseline_; }

  private:
    struct Face;
    // The glyph for c, rasterised into the atlas on first use; U+FFFD for characters outside the set.
    const Glyph* find(char32_t c) const;
    const Glyph* rasterise(char32_t c) const;

    std::unique_ptr<Face> face_;
    gl::Texture texture_;
    // Layout is logically const; the atlas fills in behind it.
    mutable std::map<char32_t, Glyph> glyphs_;
    mutable std::map<char32_t, bool> absent_;  // characters the font does not have
    mutable int pen_x_ = 1, pen_y_ = 1, row_h_ = 0;
    float baseline_ = 0.8f;
};

// Decodes UTF-8, turning malformed bytes into U+FFFD.
std::u32string decode_utf8(std::string_view text);

}  // namespace rt
