// The report's two pictures: money and income over time with every purchase marked, and the customers in
// each step of their road over time.
#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#include "app/autoplay/autoplay_report.hpp"
#include "app/autoplay/chart.hpp"
#include "runtime/render/font.hpp"

namespace gymfloor {

namespace {

using namespace chart;

constexpr Color money_blue{38, 110, 200}, income_green{60, 160, 90}, buy_orange{230, 120, 30};
constexpr Color mean_green{20, 90, 45}, milestone{120, 120, 130};
// Indexed by the integer value of Step, for the legend and the stacked columns alike, so a step
// added to the enum needs its colour here at the same position.
constexpr std::array<Color, step_count> step_colors{{{170, 170, 175},
                                                     {240, 180, 40},
                                                     {150, 110, 200},
                                                     {90, 170, 230},
                                                     {70, 170, 90},
                                                     {220, 60, 60},
                                                     {40, 150, 150},
                                                     {120, 120, 60}}};

// Whole minutes, rounded up and at least one: 61 seconds give 2 and an empty record gives 1. The
// floor of one keeps the time axis from having zero width and gives the income chart at least one
// bar slot.
double minutes_shown(const PlayRecord& r) {
    return std::max(1.0, std::ceil(r.end_time() / 60.0));
}

// The top of a value axis: a little above the largest value, at least `floor`.
double axis_top(double largest, double floor) {
    // The last tick may fall short of the headroom wanted, so the higher of the two ends the axis.
    // With a largest value of 50 and a floor of 100, the axis reaches at least 108.
    const auto t = ticks(0, std::max(largest, floor) * 1.08, 6);
    return std::max(t.back(), std::max(largest, floor) * 1.08);
}

void legend(Image& img, const Text& text, double x, double y,
            const std::vector<std::pair<std::string, Color>>& items) {
    for (const auto& [label, c] : items) {
        img.fill_rect(x, y + 3, x + 16, y + 15, c);
        text.draw(img, x + 22, y, label, 15, ink);
        // The next entry starts after the 16-wide swatch, a gap of 6, the label and a gap of 22: a
        // label 60 wide moves x on by 104.
        x += 22 + text.width(label, 15) + 22;
    }
}

// The end of the tutorial and the full gym, as dashed upright lines across a plot, labelled in the first.
void milestones(Image& img, const Text& text, const Plot& p, const PlayRecord& r, bool labels) {
    auto mark = [&](double seconds, const std::string& label) {
        const double x = p.px(seconds / 60.0);
        // Dashes of 5 with gaps of 5; the last one is cut at the plot's bottom edge.
        for (double y = p.top; y < p.bottom; y += 10)
            img.line(x, y, x, std::min(p.bottom, y + 5), milestone, 1.5);
        // Left of the line in the right half, right of it in the left half, so the label stays inside.
        const bool right_half = x > (p.left + p.right) / 2;
        if (labels)
            text.draw(img, right_half ? x - 4 : x + 4, p.top + 4, label, 14, milestone, right_half ? 1 : 0);
    };
    if (r.tutorial_done()) mark(*r.tutorial_done(), "tutorial done " + clock(*r.tutorial_done()));
    if (r.gym_full()) mark(*r.gym_full(), "gym full " + clock(*r.gym_full()));
}

// A failure to find or load the font comes back as null with the reason in `error`, so both chart
// functions can return that text instead of letting the exception end the run.
std::unique_ptr<Text> load_text(std::string& error) {
    try {
        return std::make_unique<Text>(rt::Font::path_from_environment());
    } catch (const std::exception& e) {
        error = std::string("report pictures: ") + e.what() + " (set GYMFLOOR_FONT to a TrueType font)";
        return nullptr;
    }
}

}  // namespace

// Returns the font error if there is no font, otherwise the result of writing the PNG. Both plots
// span the same minutes and the same left and right edges, so a purchase above lines up with the
// income below it.
std::string draw_money_chart(const PlayRecord& r, const std::string& path) {
    std::string error;
    auto text = load_text(error);
    if (!text) return error;
    Image img(money_chart_w, money_chart_h, paper);
    const auto& s = r.samples();
    const double minutes = minutes_shown(r);

    // Top: the balance, with every purchase marked where it was made.
    long top_money = 0;
    for (const auto& x : s) top_money = std::max<long>(top_money, x.money);
    // The balance just before a purchase can lie between two samples and be higher than both, so
    // it counts towards the axis too: a price of 500 that leaves 20 needs room for 520.
    for (const auto& b : r.purchases()) top_money = std::max<long>(top_money, b.money_after + b.price);
    Plot money{110, 90, money_chart_w - 40.0, 470, 0, minutes, 0, axis_top(top_money, 100)};
    money.frame(img, *text, "Balance over game time, each purchase marked (letter: chain, price in coins)",
                "game time (minutes)", "balance (coins)");
    legend(img, *text, 110, 22, {{"balance", money_blue}, {purchase_legend(), buy_orange}});
    milestones(img, *text, money, r, true);
    // Starts at the second sample, as each segment reaches back to the one before; with none or
    // one, no line is drawn.
    for (std::size_t i = 1; i < s.size(); ++i)
        img.line(money.px(s[i - 1].second / 60.0), money.py(s[i - 1].money), money.px(s[i].second / 60.0),
                 money.py(s[i].money), money_blue, 2.0);
    int row = 0;
    for (const auto& b : r.purchases()) {
        const double x = money.px(b.time / 60.0);
        // The upright bar runs from the balance before the purchase down to the one after, so its
        // length is the price; the square marks the upper end.
        const double y_before = money.py(b.money_after + b.price), y_after = money.py(b.money_after);
        img.line(x, y_before, x, y_after, buy_orange, 2.5);
        img.fill_rect(x - 3, y_before - 3, x + 3, y_before + 3, buy_orange);
        // Labels step through three heights so that close purchases stay readable.
        const std::string label =
            std::string(1, zone_item(b.zone).mark) + std::to_string(b.nth) + " " + std::to_string(b.price);
        text->draw(img, x + 4, y_before - 20 - 15.0 * (row % 3), label, 13, buy_orange);
        ++row;
    }

    // Bottom: income in each game-minute.
    std::vector<double> per_minute(static_cast<std::size_t>(minutes), 0.0);
    // Sample positions are used as seconds, which relies on the record holding one sample for each
    // second from zero. `earned` is a running total that leaves spending out, so the difference
    // across a minute is its income. A last, partial minute is clamped to the final sample: with
    // 91 samples, minute 1 is s[90] minus s[60]. Without samples, size() - 1 wraps round, but the
    // empty check keeps those indices from being used.
    for (std::size_t m = 0; m < per_minute.size(); ++m) {
        const std::size_t a = std::min(s.size() - 1, m * 60), b = std::min(s.size() - 1, (m + 1) * 60);
        if (!s.empty()) per_minute[m] = static_cast<double>(s[b].earned - s[a].earned);
    }
    double top_income = 0;
    for (double v : per_minute) top_income = std::max(top_income, v);
    Plot income{110,     560, money_chart_w - 40.0,     money_chart_h - 70.0, 0,
                minutes, 0,   axis_top(top_income, 100)};
    income.frame(img, *text, "Income in each game-minute (payments collected and drinks)",
                 "game time (minutes)", "coins per minute");
    for (std::size_t m = 0; m < per_minute.size(); ++m)
        if (per_minute[m] > 0)
            img.fill_rect(income.px(m + 0.1), income.py(per_minute[m]), income.px(m + 0.9), income.py(0),
                          income_green);
    // Collections come in lumps: the mean of the last three minutes shows the trend.
    milestones(img, *text, income, r, false);
    for (std::size_t m = 1; m < per_minute.size(); ++m) {
        auto mean = [&](std::size_t at) {
            // The window is shorter at the start, and the test keeps the unsigned subtraction from
            // wrapping. Incomes of 0, 300 and 600 give means of 0, 150 and 300.
            const std::size_t from = at >= 2 ? at - 2 : 0;
            double sum = 0;
            for (std::size_t k = from; k <= at; ++k) sum += per_minute[k];
            return sum / static_cast<double>(at - from + 1);
        };
        // Points sit at the middle of the bars: the bar of minute m - 1 is centred on m - 0.5.
        img.line(income.px(m - 0.5), income.py(mean(m - 1)), income.px(m + 0.5), income.py(mean(m)),
                 mean_green, 2.5);
    }
    legend(img, *text, income.right - 430, income.top - 30,
           {{"income in the minute", income_green}, {"mean of the last 3 minutes", mean_green}});
    return img.write_png(path);
}

std::string draw_customers_chart(const PlayRecord& r, const std::string& path) {
    std::string error;
    auto text = load_text(error);
    if (!text) return error;
    Image img(customers_chart_w, customers_chart_h, paper);
    const auto& s = r.samples();
    // Ten-second means: one-second counts flicker as customers step from one line to the next.
    constexpr int bucket = 10;
    // Rounded up so that leftover samples get a bucket of their own: 95 samples make 10 buckets,
    // the last holding 5.
    std::vector<std::array<double, step_count>> means((s.size() + bucket - 1) / bucket);
    for (std::size_t b = 0; b < means.size(); ++b) {
        means[b].fill(0);
        const std::size_t from = b * bucket, to = std::min(s.size(), from + bucket);
        for (std::size_t i = from; i < to; ++i)
            for (int k = 0; k < step_count; ++k) means[b][k] += s[i].customers[k];
        // Divides by the samples really in the bucket, so a short last one is not understated. The
        // rounding up above means no bucket is empty, so the divisor is at least 1.
        for (double& m : means[b]) m /= static_cast<double>(to - from);
    }
    // The axis has to hold the tallest whole stack, so the steps are summed for each bucket rather
    // than compared one by one.
    double top = 0;
    for (const auto& m : means) {
        double sum = 0;
        for (double c : m) sum += c;
        top = std::max(top, sum);
    }
    Plot plot{110,
              100,
              customers_chart_w - 40.0,
              customers_chart_h - 70.0,
              0,
              minutes_shown(r),
              0,
              axis_top(top, 5)};
    plot.frame(img, *text, "Customers in each step of their road (stacked, 10-second means)",
               "game time (minutes)", "customers");
    std::vector<std::pair<std::string, Color>> items;
    for (int i = 0; i < step_count; ++i) items.push_back({step_name(static_cast<Step>(i)), step_colors[i]});
    legend(img, *text, 110, 22, items);
    // One column a bucket, stacked in road order from the axis up.
    for (std::size_t b = 0; b < means.size(); ++b) {
        // Time comes from the bucket's index, again counting one sample a second: bucket 3 spans
        // 30 to 40 seconds.
        const double x0 = plot.px(static_cast<double>(b * bucket) / 60.0);
        const double x1 = plot.px(static_cast<double>((b + 1) * bucket) / 60.0);
        // Height already filled in this column. Means of 2 and 3 fill 0 to 2 and then 2 to 5, so
        // the top edge of the stack is the total number of customers.
        double base = 0;
        for (int k = 0; k < step_count; ++k) {
            const double n = means[b][k];
            if (n > 0) img.fill_rect(x0, plot.py(base + n), x1, plot.py(base), step_colors[k]);
            base += n;
        }
    }
    return img.write_png(path);
}

}  // namespace gymfloor
