// A small CPU rasteriser for the report's charts: an RGBA image with lines, rectangles and text (from the
// game's TrueType font), and a plot frame that maps data to pixels and draws the axes with their ticks,
// units and labels. Deterministic: the same data gives the same pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gymfloor::chart {

struct Color {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

class Image {
  public:
    Image(int width, int height, Color background);
    int width() const { return w_; }
    int height() const { return h_; }
    const std::vector<std::uint8_t>& rgba() const { return px_; }
    // Blends `c` at coverage `alpha` (0..1) into the pixel; outside the image does nothing.
    void blend(int x, int y, Color c, float alpha = 1.0f);
    void fill_rect(double x0, double y0, double x1, double y1, Color c);
    // An antialiased line `width` pixels wide.
    void line(double x0, double y0, double x1, double y1, Color c, double width = 1.5);
    // Writes a PNG; returns an error message or "".
    std::string write_png(const std::string& path) const;

  private:
    int w_, h_;
    std::vector<std::uint8_t> px_;
};

class Text {
  public:
    // Loads the font; throws std::runtime_error naming the file when it cannot.
    explicit Text(const std::string& font_path);
    ~Text();
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;
    // Draws one line of text with its top left at (x, y), `px` pixels high; `align` 0 left, 0.5 centre,
    // 1 right. Vertical text reads bottom to top, its anchor the bottom left.
    void draw(Image& img, double x, double y, const std::string& text, double px, Color c, double align = 0,
              bool vertical = false) const;
    double width(const std::string& text, double px) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Tick values for a range: 1, 2 or 5 times a power of ten, about `target` of them.
std::vector<double> ticks(double lo, double hi, int target = 6);
// A number as a tick label: whole numbers plain, others with one decimal.
std::string tick_label(double v);

// A rectangle of the image showing data x in [x0, x1] and y in [y0, y1].
struct Plot {
    double left, top, right, bottom;  // pixels
    double x0, x1, y0, y1;            // data
    double px(double x) const { return left + (x - x0) / (x1 - x0) * (right - left); }
    double py(double y) const { return bottom - (y - y0) / (y1 - y0) * (bottom - top); }
    // Grid, axes, tick labels, the axis titles (with units) and the plot's title.
    void frame(Image& img, const Text& text, const std::string& title, const std::string& x_title,
               const std::string& y_title) const;
};

// Fixed colours for the series.
inline constexpr Color ink{40, 40, 48}, grid{225, 225, 230}, paper{255, 255, 255};

}  // namespace gymfloor::chart
