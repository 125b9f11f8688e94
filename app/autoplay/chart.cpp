/*
 * Draws charts in memory, without a window: shapes and glyphs alike end in Image::blend, which
 * mixes one colour into an RGBA pixel buffer. Text turns a font file into glyph coverage through
 * stb_truetype, and Plot::frame combines it with lines and round tick values to draw axes, grid
 * and titles. Pixel y grows downwards throughout. Later drawing covers earlier drawing, so call
 * order decides what lies on top, and write_png saves whatever has been drawn by then.
 */
#include "app/autoplay/chart.hpp"

// The chart keeps its own copy of the glyph rasteriser, private to this file as the renderer's is to its own.
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "runtime/render/scene_renderer.hpp"

namespace gymfloor::chart {

// The width is widened before multiplying so the byte count is not computed in int. Each pixel
// takes four bytes, and the background's own alpha is ignored: the image starts opaque.
Image::Image(int width, int height, Color background)
    : w_(width), h_(height), px_(static_cast<std::size_t>(width) * height * 4) {
    for (std::size_t i = 0; i < px_.size(); i += 4) {
        px_[i] = background.r;
        px_[i + 1] = background.g;
        px_[i + 2] = background.b;
        px_[i + 3] = 255;
    }
}

void Image::blend(int x, int y, Color c, float alpha) {
    // This bounds check is what lets Text::draw pass glyph pixels that fall outside the image.
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    // Coverage and the colour's alpha multiply: coverage 0.5 with alpha 128 gives about 0.25,
    // which takes a channel from 200 towards 0 down to 150. The pixel's fourth byte is never
    // written, so it stays 255.
    const float a = std::clamp(alpha * c.a / 255.0f, 0.0f, 1.0f);
    std::uint8_t* p = &px_[(static_cast<std::size_t>(y) * w_ + x) * 4];
    p[0] = static_cast<std::uint8_t>(std::lround(p[0] + (c.r - p[0]) * a));
    p[1] = static_cast<std::uint8_t>(std::lround(p[1] + (c.g - p[1]) * a));
    p[2] = static_cast<std::uint8_t>(std::lround(p[2] + (c.b - p[2]) * a));
}

void Image::fill_rect(double x0, double y0, double x1, double y1, Color c) {
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    // Rounding outwards takes in pixels that are only partly covered, and the limits keep the
    // loops inside the image.
    const int xa = std::max(0, static_cast<int>(std::floor(x0))),
              xb = std::min(w_, static_cast<int>(std::ceil(x1)));
    const int ya = std::max(0, static_cast<int>(std::floor(y0))),
              yb = std::min(h_, static_cast<int>(std::ceil(y1)));
    for (int y = ya; y < yb; ++y)
        for (int x = xa; x < xb; ++x) {
            // Partial coverage at the edges keeps thin bars honest.
            const double cx = std::min<double>(x + 1, x1) - std::max<double>(x, x0);
            // A span from 2.25 to 4.5 covers pixels 2, 3 and 4 by 0.75, 1 and 0.5. A corner pixel
            // gets the product of both directions.
            const double cy = std::min<double>(y + 1, y1) - std::max<double>(y, y0);
            blend(x, y, c, static_cast<float>(std::clamp(cx, 0.0, 1.0) * std::clamp(cy, 0.0, 1.0)));
        }
}

void Image::line(double x0, double y0, double x1, double y1, Color c, double width) {
    // Distance to the segment, with a one-pixel soft edge.
    const double r = width * 0.5;
    // The box is wider than the line by its half width plus a pixel, or the soft edge and the
    // round ends would be cut off.
    const int xa = static_cast<int>(std::floor(std::min(x0, x1) - r - 1));
    const int xb = static_cast<int>(std::ceil(std::max(x0, x1) + r + 1));
    const int ya = static_cast<int>(std::floor(std::min(y0, y1) - r - 1));
    const int yb = static_cast<int>(std::ceil(std::max(y0, y1) + r + 1));
    const double dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
    for (int y = std::max(0, ya); y <= std::min(h_ - 1, yb); ++y)
        for (int x = std::max(0, xa); x <= std::min(w_ - 1, xb); ++x) {
            const double px = x + 0.5, py = y + 0.5;
            // `t` is the place of the nearest point along the segment, 0 at the first end and 1 at
            // the second. A segment of no length keeps 0 and becomes a dot instead of dividing by
            // zero. The clamp below gives the line round ends.
            double t = len2 > 0 ? ((px - x0) * dx + (py - y0) * dy) / len2 : 0;
            t = std::clamp(t, 0.0, 1.0);
            const double d = std::hypot(px - (x0 + t * dx), py - (y0 + t * dy));
            // For a width of 2, coverage is full up to 0.5 from the centre line, half at 1 and
            // gone at 1.5.
            const double cover = std::clamp(r + 0.5 - d, 0.0, 1.0);
            if (cover > 0) blend(x, y, c, static_cast<float>(cover));
        }
}

std::string Image::write_png(const std::string& path) const {
    return rt::write_png(path, w_, h_, px_);
}

// `info` keeps pointers into `data`, so the bytes must stay unchanged for as long as the font is
// used.
struct Text::Impl {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
};

Text::Text(const std::string& font_path) : impl_(std::make_unique<Impl>()) {
    std::ifstream in(font_path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read the font " + font_path);
    impl_->data.assign(std::istreambuf_iterator<char>(in), {});
    // stbtt_InitFont is given no length, so the empty file has to be ruled out before it reads the
    // header.
    if (impl_->data.empty() || !stbtt_InitFont(&impl_->info, impl_->data.data(), 0))
        throw std::runtime_error(font_path + " is not a TrueType font");
}

// Defined here because unique_ptr needs the complete Impl to delete it.
Text::~Text() = default;

// Adds up advances and kerning exactly as draw moves its pen, so aligned text lands where this
// predicts; change both together. Each byte counts as one code point, so UTF-8 sequences beyond
// ASCII would come out as several characters.
double Text::width(const std::string& text, double px) const {
    const float scale = stbtt_ScaleForPixelHeight(&impl_->info, static_cast<float>(px));
    double w = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        int adv = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&impl_->info, static_cast<unsigned char>(text[i]), &adv, &lsb);
        w += adv * scale;
        if (i + 1 < text.size())
            w += scale * stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<unsigned char>(text[i]),
                                                       static_cast<unsigned char>(text[i + 1]));
    }
    return w;
}

void Text::draw(Image& img, double x, double y, const std::string& text, double px, Color c, double align,
                bool vertical) const {
    const float scale = stbtt_ScaleForPixelHeight(&impl_->info, static_cast<float>(px));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&impl_->info, &ascent, &descent, &gap);
    const double w = width(text, px);
    // For a text 40 wide, align 0, 0.5 and 1 start the pen at 0, -20 and -40, so `x` is the left
    // end, the middle or the right end.
    double pen = -align * w;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int cp = static_cast<unsigned char>(text[i]);
        int adv = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&impl_->info, cp, &adv, &lsb);
        int gw = 0, gh = 0, ox = 0, oy = 0;
        unsigned char* bmp = stbtt_GetCodepointBitmap(&impl_->info, scale, scale, cp, &gw, &gh, &ox, &oy);
        // `y` is the top of the text, and the baseline lies one ascent below it.
        const double base = ascent * scale;
        for (int j = 0; j < gh; ++j)
            for (int k = 0; k < gw; ++k) {
                const float a = bmp[j * gw + k] / 255.0f;
                if (a <= 0) continue;
                const double gx = pen + ox + k, gy = base + oy + j;  // text space: x along, y down
                // Vertical text is turned a quarter to the left: moving along the text goes up the
                // image, so it reads from bottom to top.
                if (vertical)
                    img.blend(static_cast<int>(std::lround(x + gy)), static_cast<int>(std::lround(y - gx)), c,
                              a);
                else
                    img.blend(static_cast<int>(std::lround(x + gx)), static_cast<int>(std::lround(y + gy)), c,
                              a);
            }
        stbtt_FreeBitmap(bmp, nullptr);
        // The pen keeps its fraction and only pixel positions are rounded, so rounding errors do
        // not add up along the text.
        pen += adv * scale;
        if (i + 1 < text.size())
            pen += scale *
                   stbtt_GetCodepointKernAdvance(&impl_->info, cp, static_cast<unsigned char>(text[i + 1]));
    }
}

std::vector<double> ticks(double lo, double hi, int target) {
    std::vector<double> out;
    // Written this way round, the test also catches NaN. An empty range gets a single tick.
    if (!(hi > lo)) return {lo};
    const double raw = (hi - lo) / std::max(1, target);
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    double step = mag;
    // Takes the first round step no smaller than the raw one. For 0 to 900 with target 10, raw is
    // 90 and mag 10, so 50 is too small and the step is 100. The factor 10 is needed whenever raw
    // exceeds five times mag.
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * mag >= raw) {
            step = m * mag;
            break;
        }
    // Starts at the first multiple of the step inside the range. The small slack keeps a last tick
    // that repeated adding has pushed just past `hi`, and values that should be zero are set to
    // exactly 0.
    for (double v = std::ceil(lo / step) * step; v <= hi + step * 1e-6; v += step)
        out.push_back(std::fabs(v) < step * 1e-9 ? 0.0 : v);
    return out;
}

std::string tick_label(double v) {
    std::ostringstream s;
    // The tolerance lets a sum such as 2.9999999 print as 3. Other values get one decimal, which
    // suits steps of 0.1 and up.
    if (std::fabs(v - std::round(v)) < 1e-6)
        s << static_cast<long long>(std::llround(v));
    else
        s << std::fixed << std::setprecision(1) << v;
    return s.str();
}

void Plot::frame(Image& img, const Text& text, const std::string& title, const std::string& x_title,
                 const std::string& y_title) const {
    // The fixed offsets below need room around the plot: 78 pixels on the left for the y title, 30
    // above for the title, and more than 28 below for the x title.
    const double label_px = 15, title_px = 20;
    for (double t : ticks(x0, x1, 10)) {
        img.line(px(t), top, px(t), bottom, grid, 1);
        text.draw(img, px(t), bottom + 6, tick_label(t), label_px, ink, 0.5);
    }
    for (double t : ticks(y0, y1, 6)) {
        img.line(left, py(t), right, py(t), grid, 1);
        // draw takes the top of the text, so the label is raised by about half its height to sit
        // level with its grid line, and it ends 8 pixels left of the axis.
        text.draw(img, left - 8, py(t) - label_px * 0.6, tick_label(t), label_px, ink, 1);
    }
    img.line(left, bottom, right, bottom, ink, 1.5);
    img.line(left, top, left, bottom, ink, 1.5);
    text.draw(img, (left + right) / 2, bottom + 28, x_title, label_px + 1, ink, 0.5);
    // Vertical text runs upwards from its start, so it begins half its width below the middle:
    // with the middle at 400 and a width of 100, it runs from 450 to 350.
    text.draw(img, left - 78, (top + bottom) / 2 + text.width(y_title, label_px + 1) / 2, y_title,
              label_px + 1, ink, 0, true);
    text.draw(img, left, top - title_px - 10, title, title_px, ink, 0);
}

}  // namespace gymfloor::chart
