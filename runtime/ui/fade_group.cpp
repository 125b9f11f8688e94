/*
 * Folds the fade groups from an object up to its root into one state.
 */
#include "runtime/ui/fade_group.hpp"

#include "runtime/core/object.hpp"

namespace rt {

GroupState group_state(const Object& object) {
    GroupState s;
    for (const Object* o = &object; o; o = o->parent()) {
        bool stop = false;
        for (auto* g : o->get_components<FadeGroup>()) {
            if (!g->enabled()) continue;
            s.alpha *= g->alpha();
            s.interactable = s.interactable && g->interactable;
            s.blocks_raycasts = s.blocks_raycasts && g->blocks_raycasts;
            stop = stop || g->ignore_parent_groups;
        }
        // Tested after the inner loop, so every enabled group on this object still counts.
        if (stop) break;
    }
    return s;
}

}  // namespace rt
