// Registers what content files may name from the tween folder: the eases by name ("OutBack"), so game
// components can expose an ease as a field.
#pragma once

namespace rt {

class Registry;

void register_tween_types(Registry& registry);

}  // namespace rt
