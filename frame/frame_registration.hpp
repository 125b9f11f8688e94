// The frame layer's component types, added to the reflection registry.
#pragma once

namespace rt {
class Registry;
}

namespace QelTemplate {
void register_frame_types(rt::Registry& registry);
}
