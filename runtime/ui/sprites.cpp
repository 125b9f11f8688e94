/*
 * Keeps the fixed list of drawable sprite names and checks names against it with a linear search.
 */
#include "runtime/ui/sprites.hpp"

#include <algorithm>

namespace rt {

const std::vector<std::string>& procedural_sprite_names() {
    static const std::vector<std::string> names = {
        "rounded",       "circle",        "coin",  "cog",  "speaker", "speaker_off",
        "vibration",     "vibration_off", "hand",  "help", "bar",     "joystick_base",
        "joystick_knob", "check",         "cross", "star", "arrow"};
    return names;
}

bool is_sprite_name(std::string_view name) {
    if (name.empty()) return true;
    const auto& names = procedural_sprite_names();
    // The match is exact, case included, so "Star" is refused.
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace rt
