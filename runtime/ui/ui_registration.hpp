// Content types of the screen UI: Canvas, RectTransform, Image, Text, Text3D, FadeGroup, Button,
// ProgressBar, Joystick; "Graphic" holds the fields shared by graphics, for types that inherit it.
#pragma once

namespace rt {

class Registry;

void register_ui_types(Registry& registry);

}  // namespace rt
