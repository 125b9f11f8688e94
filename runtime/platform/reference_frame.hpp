// How window positions map to the UI's canvas units (reference resolution 1080 x 1920): the canvas is
// scaled by a blend of the width and height ratios, in log space (match 0 follows the width, 1 the
// height), origin top left. This is the UI service's rule; the window uses it for pointer positions
// unless the app hands it the UI service's own mapping.
#pragma once

#include <cmath>

#include <glm/glm.hpp>

namespace rt {

struct ReferenceFrame {
    static constexpr glm::vec2 reference_size{1080.0f, 1920.0f};

    float scale = 1;  // window units per canvas unit

    static ReferenceFrame fit(glm::vec2 window_size, float match = 0.5f) {
        const glm::vec2 s = glm::max(window_size, glm::vec2(1.0f));
        const float by_width = std::log(s.x / reference_size.x);
        const float by_height = std::log(s.y / reference_size.y);
        return {std::exp(by_width + (by_height - by_width) * match)};
    }
    glm::vec2 to_reference(glm::vec2 window_pos) const { return window_pos / scale; }
    glm::vec2 to_window(glm::vec2 reference_pos) const { return reference_pos * scale; }
};

}  // namespace rt
