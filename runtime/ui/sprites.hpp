// The procedural sprites the renderer can draw, by name. Content naming any other sprite is an error.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rt {

const std::vector<std::string>& procedural_sprite_names();
// "" (a plain rectangle) or one of the names above.
bool is_sprite_name(std::string_view name);

}  // namespace rt
