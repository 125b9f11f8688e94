// Tweens of UI values on the world's tween service. Alpha fades belong to the group or graphic they fade;
// rectangle moves and resizes belong to the rectangle's object, so kill_all(object) stops them together
// with that object's scale and rotation tweens. A tween ends quietly when its owner is destroyed.
#pragma once

#include <glm/glm.hpp>

#include "runtime/tween/tween_service.hpp"

namespace rt {

class FadeGroup;
class Graphic;
class RectTransform;
class ProgressBar;

Tween fade(FadeGroup& group, float to, double duration);
Tween fade(Graphic& graphic, float to, double duration);
Tween color_to(Graphic& graphic, Color to, double duration);
Tween move_anchored(RectTransform& rect, glm::vec2 to, double duration);
Tween move_anchored_y(RectTransform& rect, float to, double duration);
Tween resize(RectTransform& rect, glm::vec2 to, double duration);
Tween fill(ProgressBar& bar, float to, double duration);

}  // namespace rt
