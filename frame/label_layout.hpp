// Keeps the world's price labels readable wherever the camera is. Labels lying on the floor shrink with
// distance and slant (about 10 px in a landscape window), the avatar and the HUD cover them: each frame every
// group of labels (the Text3D labels under an object carrying `ReadableLabels`, such as a purchase zone)
// grows together, sizes and offsets alike so its layout holds, until its smallest line is `min_pixels` tall
// on the screen (at most `max_scale` times); a label that would fall under a HUD element, or over a label
// nearer the camera, is hidden until the view changes. Content: "LabelLayout" {min_pixels, max_scale, hud:
// ["@id", ...] (UI elements labels must not pass under)} on the camera's object; "ReadableLabels" {} on each
// object whose labels it keeps.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include <glm/glm.hpp>

#include "runtime/core/component.hpp"
#include "runtime/core/object.hpp"

namespace rt {
class Text3D;
}

namespace QelTemplate {

class ReadableLabels : public rt::Component {};

class LabelLayout : public rt::Component {
  public:
    float min_pixels = 16.0f;
    float max_scale = 3.0f;
    std::vector<rt::Ref<rt::Object>> hud;

    void late_update() override;

    // A label's extent on the canvas for a line `line_units` tall: its text is about this wide per line.
    static glm::vec2 extent(const rt::Text3D& label, float line_units);

  private:
    struct Rest {
        glm::vec3 position, scale;
    };
    std::map<std::uint64_t, Rest> rest_;
};

}  // namespace QelTemplate
