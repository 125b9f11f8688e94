// The desktop's vibration: the first SDL haptic device that can rumble (a game pad, a phone's motor
// under SDL). Most desktops have none; pulses are then only recorded.
#pragma once

#include <string>

namespace rt {

class World;

// Makes that device the world's haptic device. False, with the reason in `reason`, when there is none.
bool use_sdl_haptics(World& world, std::string* reason = nullptr);

}  // namespace rt
