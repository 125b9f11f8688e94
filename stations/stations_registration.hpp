// The training stations' component types, added to the reflection registry.
#pragma once

namespace rt {
class Registry;
}

void register_stations_types(rt::Registry& registry);
