#include "runtime/render/font.hpp"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

namespace rt {

namespace {

constexpr int atlas_size = 1024;
constexpr float glyph_pixels = 44.0f;  // em size the distance field is sampled at
constexpr int padding = 6;
constexpr unsigned char on_edge = 128;
constexpr float distance_scale = static_cast<float>(on_edge) / padding;

// Latin, with the letters of the game's own names (Turkish), and a few signs.
std::vector<char32_t> wanted_characters() {
    std::vector<char32_t> out;
    for (char32_t c = 32; c < 127; ++c) out.push_back(c);
    for (char32_t c = 0xA0; c <= 0x17F; ++c) out.push_back(c);
    for (char32_t c :
         {U'\u2022', U'\u2026', U'\u20AC', U'\u2190', U'\u2191', U'\u2192', U'\u2193', U'\uFFFD'})
        out.push_back(c);
    return out;
}

}  // namespace

std::u32string decode_utf8(std::string_view s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        char32_t c = extra == 0 ? b : b & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto n = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((n & 0xC0) != 0x80) ok = false;
            c = (c << 6) | (n & 0x3F);
        }
        if (!ok) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

std::string Font::path_from_environment() {
    if (const char* env = std::getenv("GYMFLOOR_FONT"); env && *env) return env;
    return default_font_path;
}

Font::Font(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("font file " + path +
                                 " not found (install fonts-dejavu-core or set GYMFLOOR_FONT)");
    const std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    const int offset = stbtt_GetFontOffsetForIndex(data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&info, data.data(), offset))
        throw std::runtime_error(path + " is not a TrueType font");

    const float scale = stbtt_ScaleForPixelHeight(&info, glyph_pixels);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    baseline_ = static_cast<float>(ascent) * scale / glyph_pixels;

    std::vector<unsigned char> atlas(static_cast<std::size_t>(atlas_size) * atlas_size, 0);
    int pen_x = 1, pen_y = 1, row_h = 0;
    for (char32_t c : wanted_characters()) {
        const int index = stbtt_FindGlyphIndex(&info, static_cast<int>(c));
        if (index == 0 && c != U' ') continue;
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&info, index, &advance, &bearing);
        Glyph g;
        g.advance = static_cast<float>(advance) * scale / glyph_pixels;
        int w = 0, h = 0, xoff = 0, yoff = 0;
        unsigned char* sdf =
            stbtt_GetGlyphSDF(&info, scale, index, padding, on_edge, distance_scale, &w, &h, &xoff, &yoff);
        if (sdf) {
            if (pen_x + w + 1 > atlas_size) {
                pen_x = 1;
                pen_y += row_h + 1;
                row_h = 0;
            }
            if (pen_y + h + 1 <= atlas_size) {
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        atlas[static_cast<std::size_t>(pen_y + y) * atlas_size +
                              static_cast<std::size_t>(pen_x + x)] = sdf[y * w + x];
                g.uv_min = glm::vec2(pen_x, pen_y) / static_cast<float>(atlas_size);
                g.uv_max = glm::vec2(pen_x + w, pen_y + h) / static_cast<float>(atlas_size);
                g.offset = glm::vec2(xoff, yoff) / glyph_pixels;
                g.size = glm::vec2(w, h) / glyph_pixels;
                pen_x += w + 1;
                row_h = std::max(row_h, h);
            }
            stbtt_FreeSDF(sdf, nullptr);
        }
        glyphs_[c] = g;
    }

    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas_size, atlas_size, 0, GL_RED, GL_UNSIGNED_BYTE, atlas.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

Font::~Font() {
    if (texture_) glDeleteTextures(1, &texture_);
}

const Glyph* Font::find(char32_t c) const {
    auto it = glyphs_.find(c);
    if (it != glyphs_.end()) return &it->second;
    it = glyphs_.find(U'\uFFFD');
    return it == glyphs_.end() ? nullptr : &it->second;
}

std::vector<float> Font::line_widths(std::string_view text) const {
    std::vector<float> widths{0.0f};
    for (char32_t c : decode_utf8(text)) {
        if (c == U'\n') {
            widths.push_back(0.0f);
            continue;
        }
        if (const Glyph* g = find(c)) widths.back() += g->advance;
    }
    return widths;
}

void Font::layout(std::string_view text, float size, float align,
                  const std::function<void(const GlyphQuad&)>& out) const {
    const std::vector<float> widths = line_widths(text);
    std::size_t line = 0;
    float pen = -widths[0] * align;
    for (char32_t c : decode_utf8(text)) {
        if (c == U'\n') {
            ++line;
            pen = -widths[line] * align;
            continue;
        }
        const Glyph* g = find(c);
        if (!g) continue;
        if (g->size.x > 0) {
            const glm::vec2 top_left(pen + g->offset.x,
                                     static_cast<float>(line) * line_spacing + baseline_ + g->offset.y);
            out({top_left * size, (top_left + g->size) * size, g->uv_min, g->uv_max});
        }
        pen += g->advance;
    }
}

}  // namespace rt
