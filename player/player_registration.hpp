// The player and economy component types, added to the reflection registry.
#pragma once

namespace rt {
class Registry;
}

void register_player_types(rt::Registry& registry);
