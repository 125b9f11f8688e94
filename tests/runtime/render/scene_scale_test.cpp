// How many pixels the 3D scene is drawn at for a picture: every pixel up to the budget, a constant number
// of pixels (in the picture's shape) past it, and a fixed share when one is asked for.
#include <gtest/gtest.h>

#include "runtime/render/scene_renderer.hpp"

namespace {

TEST(SceneScale, KeepsEveryPixelUpToTheBudgetAndTheBudgetPastIt) {
    struct Case {
        const char* what;
        rt::SceneScale scale;
        int width, height;
        glm::ivec2 scene;
    } cases[] = {
        {"a 1x phone stays whole", {}, 540, 960, {540, 960}},
        {"a landscape desktop window stays whole", {}, 1280, 720, {1280, 720}},
        {"a 3x phone screen is drawn at about a megapixel", {}, 1170, 2532, {680, 1471}},
        {"a fixed half", {0.5f}, 540, 960, {270, 480}},
        {"a fixed share above 1 draws every pixel, no more", {2.0f}, 540, 960, {540, 960}},
        {"a tiny picture keeps one pixel", {0.25f}, 2, 2, {1, 1}},
        {"a smaller budget", {0.0f, 0.25e6}, 1000, 1000, {500, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.scale.scene_size(c.width, c.height), c.scene);
    }
    const glm::ivec2 phone = rt::SceneScale{}.scene_size(1170, 2532);
    EXPECT_LE(phone.x * phone.y, rt::SceneScale::default_pixel_budget * 1.01);
}

}  // namespace
