/*
 * Turns UTF-8 text into positioned quads over a distance-field atlas that fills on demand.
 * layout() measures the lines, then decodes the text again and asks find() for each character;
 * find() answers from the glyph map or has rasterise() pack and upload a new glyph. These const
 * calls change the maps, the atlas pen and the texture, so they need the GL context current. The
 * font's bytes stay loaded as long as the Font, because each new glyph is read from them.
 */
#include "runtime/render/font.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#if !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

namespace rt {

namespace {

constexpr int atlas_size = 1024;
constexpr float glyph_pixels = 44.0f;  // em size the distance field is sampled at
constexpr int padding = 6;
constexpr unsigned char on_edge = 128;
// The field falls from 128 on the outline to 0 at six pixels outside, the full padding, at about
// 21.3 a pixel; one pixel inside reads about 149.
constexpr float distance_scale = static_cast<float>(on_edge) / padding;

// Latin, with the letters of the game's own names (Turkish), and a few signs.
bool wanted_character(char32_t c) {
    if ((c >= 32 && c < 127) || (c >= 0xA0 && c <= 0x17F)) return true;
    // U+FFFD has to be in this list: find() rasterises it as the fallback through the same check.
    for (char32_t sign :
         {U'\u2022', U'\u2026', U'\u20AC', U'\u2190', U'\u2191', U'\u2192', U'\u2193', U'\uFFFD'})
        if (c == sign) return true;
    return false;
}

}  // namespace

std::u32string decode_utf8(std::string_view s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the number of bytes that follow: 0xC4 means one, 0xE2
        // two. A stray continuation byte gives -1, and a sequence cut off by the end of the text
        // is rejected with it.
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload: five bits for one extra byte, four for two,
        // three for three. C4 9F gives 4, then 4 << 6 | 0x1F = 0x11F.
        char32_t c = extra == 0 ? b : b & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto n = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((n & 0xC0) != 0x80) ok = false;
            c = (c << 6) | (n & 0x3F);
        }
        if (!ok) {
            out.push_back(U'\uFFFD');
            // Only the lead byte is skipped, so good characters behind it survive: E2 41 42
            // decodes to U+FFFD, A, B.
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

std::string Font::path_from_environment() {
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("GYMFLOOR_FONT"); env && *env) return env;
    return default_font_path;
}

// The font file's bytes. Mapped where the system can: only the tables and glyphs the game reads come into
// memory, not the whole file (most of its glyphs are never drawn).
struct Font::Face {
    Face() = default;
    // The destructor unmaps the file, so a copy would unmap it twice.
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
    ~Face() {
#if !defined(__EMSCRIPTEN__)
        if (mapped) munmap(mapped, size);
#endif
    }
    // False when the file cannot be opened.
    bool open(const std::string& path) {
#if !defined(__EMSCRIPTEN__)
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        struct stat st {};
        // Only a regular file with content is mapped, as mmap refuses a length of zero; anything
        // else falls through to the stream.
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
            void* p = mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (p != MAP_FAILED) {
                mapped = p;
                size = static_cast<std::size_t>(st.st_size);
            }
        }
        ::close(fd);
        // The mapping outlives the closed descriptor.
        if (mapped) return true;
#endif
        std::ifstream in(path, std::ios::binary);
        if (!in) return false;
        copy.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return true;
    }
    const unsigned char* bytes() const {
        return mapped ? static_cast<const unsigned char*>(mapped) : copy.data();
    }
    std::size_t byte_count() const {
        return mapped ? size : copy.size();
    }

    // Non-null selects the mapping over `copy` in bytes() and byte_count(); `size` counts only
    // then.
    void* mapped = nullptr;
    std::size_t size = 0;
    std::vector<unsigned char> copy;  // where nothing could be mapped
    // Points into the font's bytes, so they must neither move nor be freed while glyphs are still
    // read.
    stbtt_fontinfo info{};
    float scale = 1.0f;
};

Font::Font(const std::string& path) : face_(std::make_unique<Face>()) {
    if (!face_->open(path))
        throw std::runtime_error("font file " + path +
                                 " not found (install fonts-dejavu-core or set GYMFLOOR_FONT)");
    const unsigned char* data = face_->bytes();
    // An empty file gets -1 here, before stb would read a header that is not there.
    const int offset = face_->byte_count() > 0 ? stbtt_GetFontOffsetForIndex(data, 0) : -1;
    if (offset < 0 || !stbtt_InitFont(&face_->info, data, offset))
        throw std::runtime_error(path + " is not a TrueType font");

    face_->scale = stbtt_ScaleForPixelHeight(&face_->info, glyph_pixels);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&face_->info, &ascent, &descent, &gap);
    // The scale makes ascent minus descent 44 pixels, so this is the ascent's share of that
    // height: ascent 1900 and descent -500 would give about 0.79.
    baseline_ = static_cast<float>(ascent) * face_->scale / glyph_pixels;

    // An empty atlas: the gaps between glyphs must read as far outside, as bilinear sampling reaches them.
    const std::vector<unsigned char> empty(static_cast<std::size_t>(atlas_size) * atlas_size, 0);
    texture_ = gl::Texture::create();
    glBindTexture(GL_TEXTURE_2D, texture_.get());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas_size, atlas_size, 0, GL_RED, GL_UNSIGNED_BYTE, empty.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Defined here because unique_ptr needs the complete Face to delete it.
Font::~Font() = default;

// Does not look in glyphs_: calling it for a glyph already made would pack a second copy, so
// find() checks first.
const Glyph* Font::rasterise(char32_t c) const {
    if (!wanted_character(c) || absent_.contains(c)) return nullptr;
    stbtt_fontinfo& info = face_->info;
    const int index = stbtt_FindGlyphIndex(&info, static_cast<int>(c));
    // Index 0 is the font's missing glyph. Space is let through so that it has an advance in any
    // case.
    if (index == 0 && c != U' ') {
        absent_[c] = true;
        return nullptr;
    }
    const float scale = face_->scale;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&info, index, &advance, &bearing);
    Glyph g;
    g.advance = static_cast<float>(advance) * scale / glyph_pixels;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    unsigned char* sdf =
        stbtt_GetGlyphSDF(&info, scale, index, padding, on_edge, distance_scale, &w, &h, &xoff, &yoff);
    // Null for a glyph without an outline, such as a space: it is stored with size zero and just
    // its advance.
    if (sdf) {
        // Glyphs fill rows from left to right with a one-texel gap. At pen_x_ 1000 a glyph 30 wide
        // needs 1031, past 1024, so a new row starts below the tallest glyph of this one.
        if (pen_x_ + w + 1 > atlas_size) {
            pen_x_ = 1;
            pen_y_ += row_h_ + 1;
            row_h_ = 0;
        }
        if (pen_y_ + h + 1 <= atlas_size) {
            // Uploaded where the atlas is drawn from; the caller's draw comes after, so it sees the glyph.
            GLint bound = 0;
            // The caller may have its own texture bound while it lays out text, so the binding is
            // put back after the upload.
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
            glBindTexture(GL_TEXTURE_2D, texture_.get());
            // Rows are w bytes without padding; at GL's default alignment of 4, a glyph 30 wide
            // would be read 32 bytes a row.
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexSubImage2D(GL_TEXTURE_2D, 0, pen_x_, pen_y_, w, h, GL_RED, GL_UNSIGNED_BYTE, sdf);
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
            g.uv_min = glm::vec2(pen_x_, pen_y_) / static_cast<float>(atlas_size);
            g.uv_max = glm::vec2(pen_x_ + w, pen_y_ + h) / static_cast<float>(atlas_size);
            g.offset = glm::vec2(xoff, yoff) / glyph_pixels;
            g.size = glm::vec2(w, h) / glyph_pixels;
            pen_x_ += w + 1;
            row_h_ = std::max(row_h_, h);
        }
        stbtt_FreeSDF(sdf, nullptr);
    }
    // Map nodes do not move on insertion, so pointers handed out earlier stay valid.
    return &(glyphs_[c] = g);
}

const Glyph* Font::find(char32_t c) const {
    if (auto it = glyphs_.find(c); it != glyphs_.end()) return &it->second;
    if (const Glyph* made = rasterise(c)) return made;
    if (auto it = glyphs_.find(U'\uFFFD'); it != glyphs_.end()) return &it->second;
    // Null when the font has no U+FFFD either; callers then skip the character without advancing.
    return rasterise(U'\uFFFD');
}

std::vector<float> Font::line_widths(std::string_view text) const {
    // Starts with one line, so even empty text has a width and layout() may read widths[0].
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
            // Positions are in em until scaled by `size`: on the second line, baseline 0.8 and
            // offset -0.7 give y = 1.15 + 0.8 - 0.7 = 1.25, or 25 at size 20.
            const glm::vec2 top_left(pen + g->offset.x,
                                     static_cast<float>(line) * line_spacing + baseline_ + g->offset.y);
            out({top_left * size, (top_left + g->size) * size, g->uv_min, g->uv_max});
        }
        pen += g->advance;
    }
}

}  // namespace rt
