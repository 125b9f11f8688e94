// Text on a canvas, and world-space labels.
// Content: "Text" {text, font_size (canvas units), color, alignment: "left"|"center"|"right",
//                  raycast_target (default false: labels let presses through to what lies under them)},
//          "Text3D" {text, font_size (scene units: the height of a line), color, alignment, billboard}.
#pragma once

#include <string>

#include "runtime/core/color.hpp"
#include "runtime/ui/graphic.hpp"

namespace rt {

enum class TextAlignment { Left, Center, Right };

class Text : public Graphic {
  public:
    Text() { raycast_target = false; }

    std::string text;
    float font_size = 36.0f;
    TextAlignment alignment = TextAlignment::Center;
};

// Drawn by the renderer at its object's position; billboards turn to face the camera.
class Text3D : public Component {
  public:
    std::string text;
    float font_size = 0.5f;
    Color color = Color::white();
    TextAlignment alignment = TextAlignment::Center;
    bool billboard = true;
};

}  // namespace rt
