#include "runtime/render/frustum.hpp"

namespace rt {

Frustum::Frustum(const glm::mat4& m) : everything_(false) {
    // A point is inside when -w <= x, y, z <= w in clip space: each bound is a sum or difference of the
    // matrix's last row with one of the others (glm stores columns, so m[c][r]).
    const auto row = [&](int r) { return glm::vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
    const glm::vec4 w = row(3);
    for (int axis = 0; axis < 3; ++axis) {
        planes_[static_cast<std::size_t>(axis * 2)] = w + row(axis);
        planes_[static_cast<std::size_t>(axis * 2 + 1)] = w - row(axis);
    }
}

bool Frustum::may_see(glm::vec3 centre, glm::vec3 half) const {
    if (everything_) return true;
    for (const glm::vec4& p : planes_) {
        const glm::vec3 n(p);
        // The box corner furthest along the plane's normal: outside when even that one is behind.
        if (glm::dot(n, centre) + glm::dot(glm::abs(n), half) + p.w < 0.0f) return false;
    }
    return true;
}

WorldBox unit_cube_bounds(const glm::mat4& model) {
    const glm::vec3 half = 0.5f * (glm::abs(glm::vec3(model[0])) + glm::abs(glm::vec3(model[1])) +
                                   glm::abs(glm::vec3(model[2])));
    return {glm::vec3(model[3]), half};
}

bool Frustum::may_see_unit_cube(const glm::mat4& model) const {
    const WorldBox box = unit_cube_bounds(model);
    return may_see(box.centre, box.half);
}

}  // namespace rt
