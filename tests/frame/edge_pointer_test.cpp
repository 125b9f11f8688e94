// The pointer toward an off-screen target: hidden while the target is on screen, else on the edge (kept
// `margin` inside it, and lower at the top where the HUD is) along the line from the centre, turned to
// point at the target.
#include <gtest/gtest.h>

#include "frame/edge_pointer.hpp"

namespace {

using QelTemplate::EdgePointer;

TEST(EdgePointer, StandsOnTheEdgeTowardTheTargetOrHides) {
    const glm::vec2 canvas(1080, 1920);
    struct Case {
        const char* what;
        glm::vec2 seen;
        bool behind;
        bool shown;
        glm::vec2 offset;  // from the centre, y up
        float degrees;     // 0 points up, 90 left
        float top = -1;    // kept from the top edge, when not the margin
    } cases[] = {
        {"on screen", {540, 960}, false, false, {}, 0},
        {"just inside the margin", {1080 - 111, 960}, false, false, {}, 0},
        {"far to the left", {-2000, 960}, false, true, {-430, 0}, 90},
        {"far to the right", {5000, 960}, false, true, {430, 0}, -90},
        {"above", {540, -3000}, false, true, {0, 850}, 0},
        {"below", {540, 9000}, false, true, {0, -850}, 180},
        {"up and left, the side reached first", {-460, -40}, false, true, {-430, 430}, 45},
        {"behind the camera, seen below: points up", {540, 1500}, true, true, {0, 850}, 0},
        // Kept clear of a top HUD 600 deep: in view up to the margin, standing at most 600 from the top.
        {"in view under the HUD", {540, 300}, false, false, {}, 0, 600},
        {"above, below the HUD", {540, -3000}, false, true, {0, 360}, 0, 600},
        {"up and left, now the top reached first", {-460, -40}, false, true, {-360, 360}, 45, 600},
        {"steeply up and left: the lowered top", {40, -3040}, false, true, {-45, 360}, 7.125f, 600},
    };
    for (const Case& c : cases) {
        const auto p = EdgePointer::place(canvas, c.seen, c.behind, 110, c.top);
        ASSERT_EQ(p.has_value(), c.shown) << c.what;
        if (!p) continue;
        EXPECT_NEAR(p->offset.x, c.offset.x, 0.01f) << c.what;
        EXPECT_NEAR(p->offset.y, c.offset.y, 0.01f) << c.what;
        EXPECT_NEAR(std::remainder(p->degrees - c.degrees, 360.0f), 0.0f, 0.01f) << c.what;
    }
}

}  // namespace
