// A window asked larger than the display opens scaled to fit it, in the asked shape.
#include <gtest/gtest.h>

#include "runtime/platform/window.hpp"

namespace {

// Checks that a window size is scaled down by one factor for both sides when it exceeds the
// display, and is otherwise left alone.
TEST(WindowSize, FitsTheDisplayKeepingItsShape) {
    struct Case {
        const char* what;
        glm::ivec2 asked, display, expected;
    } cases[] = {
        {"fits: as asked", {540, 960}, {1920, 1080}, {540, 960}},
        {"exactly the display", {1920, 1080}, {1920, 1080}, {1920, 1080}},
        {"too tall", {1080, 1920}, {1920, 1050}, {590, 1050}},
        {"too wide and too tall", {4000, 3000}, {1600, 900}, {1200, 900}},
        {"too wide only", {3000, 500}, {1500, 1000}, {1500, 250}},
        {"no display size known", {4000, 3000}, {0, 0}, {4000, 3000}},
    };
    for (const Case& c : cases) {
        const glm::ivec2 got = rt::fit_window_size(c.asked.x, c.asked.y, c.display.x, c.display.y);
        EXPECT_EQ(got, c.expected) << c.what;
        // Taking the larger width keeps this bound true when the display is unknown and given as
        // 0, where the asked size comes back.
        EXPECT_LE(got.x, std::max(c.display.x, c.asked.x));
    }
}

}  // namespace
