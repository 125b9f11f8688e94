// Registers the animation component types: "Animator" {graph, speed, keep_state_on_disable, bools}.
#pragma once

namespace rt {

class Registry;

void register_anim_types(Registry& registry);

}  // namespace rt
