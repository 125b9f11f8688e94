// Which boxes a camera may see: what is wholly outside any side of the view (left, right, above, below,
// behind, nearer than the near plane or past the far one) is left out; anything touching the view stays.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "runtime/render/frustum.hpp"

namespace {

TEST(Frustum, LeavesOutOnlyBoxesWhollyOutsideTheView) {
    // At the origin looking down -z, 90 degrees across, near 1, far 50: at distance d the view reaches d
    // to each side, so a unit box around 10 deep is in view up to 10.5 across (at its far face).
    const glm::mat4 view = glm::lookAt(glm::vec3(0), glm::vec3(0, 0, -1), glm::vec3(0, 1, 0));
    const rt::Frustum frustum(glm::perspective(glm::radians(90.0f), 1.0f, 1.0f, 50.0f) * view);
    struct Case {
        const char* what;
        glm::vec3 centre, half;
        bool seen;
    } cases[] = {
        {"straight ahead", {0, 0, -10}, {0.5f, 0.5f, 0.5f}, true},
        {"just past the right edge", {11.6f, 0, -10}, {0.5f, 0.5f, 0.5f}, false},
        {"straddling the right edge", {10.4f, 0, -10}, {0.5f, 0.5f, 0.5f}, true},
        {"just past the left edge", {-11.6f, 0, -10}, {0.5f, 0.5f, 0.5f}, false},
        {"above", {0, 11.6f, -10}, {0.5f, 0.5f, 0.5f}, false},
        {"below", {0, -11.6f, -10}, {0.5f, 0.5f, 0.5f}, false},
        {"behind the camera", {0, 0, 5}, {0.5f, 0.5f, 0.5f}, false},
        {"between the camera and the near plane", {0, 0, -0.4f}, {0.2f, 0.2f, 0.2f}, false},
        {"past the far plane", {0, 0, -52}, {1, 1, 1}, false},
        {"a long wall reaching into the view from the side", {30, 0, -10}, {25, 1, 1}, true},
        {"a floor under everything, the camera above it", {0, -2, 0}, {100, 0.05f, 100}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(frustum.may_see(c.centre, c.half), c.seen);
    }
    EXPECT_TRUE(rt::Frustum().may_see({0, 0, 1e6f}, {0, 0, 0})) << "no view: everything is seen";
}

TEST(Frustum, AUnitCubeIsBoundedWhereverItsModelMatrixPutsIt) {
    // Turned 45 degrees about y and stretched: the box around it is the turned cube's whole reach.
    const glm::mat4 model = glm::scale(glm::rotate(glm::translate(glm::mat4(1), glm::vec3(3, 1, -2)),
                                                   glm::radians(45.0f), glm::vec3(0, 1, 0)),
                                       glm::vec3(2, 1, 2));
    const rt::WorldBox box = rt::unit_cube_bounds(model);
    EXPECT_NEAR(box.centre.x, 3, 1e-5);
    EXPECT_NEAR(box.centre.z, -2, 1e-5);
    EXPECT_NEAR(box.half.x, std::sqrt(2.0f), 1e-5) << "a turned square's corner reaches sqrt 2 out";
    EXPECT_NEAR(box.half.y, 0.5f, 1e-5);
    // A mirrored part (negative scale) has the same reach.
    const rt::WorldBox mirrored = rt::unit_cube_bounds(glm::scale(glm::mat4(1), glm::vec3(-2, 1, 1)));
    EXPECT_NEAR(mirrored.half.x, 1.0f, 1e-5);

    const glm::mat4 view = glm::lookAt(glm::vec3(0), glm::vec3(0, 0, -1), glm::vec3(0, 1, 0));
    const rt::Frustum frustum(glm::perspective(glm::radians(90.0f), 1.0f, 1.0f, 50.0f) * view);
    // A cube whose centre is outside but whose stretched side reaches in.
    EXPECT_TRUE(frustum.may_see_unit_cube(
        glm::scale(glm::translate(glm::mat4(1), glm::vec3(12, 0, -10)), glm::vec3(5, 1, 1))));
    EXPECT_FALSE(frustum.may_see_unit_cube(glm::translate(glm::mat4(1), glm::vec3(12, 0, -10))));
}

}  // namespace
