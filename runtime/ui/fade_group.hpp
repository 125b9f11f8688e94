// An alpha that multiplies everything under it, and whether that subtree takes presses and clicks.
// Groups nest: the effective alpha is the product of the enabled groups on an object and above it, up to
// one that ignores its parents' groups. A group that does not block raycasts lets presses through to what
// lies behind, whatever its alpha; an alpha of 0 alone still blocks.
// Content: "FadeGroup" {alpha, interactable, blocks_raycasts, ignore_parent_groups}.
#pragma once

#include "runtime/core/component.hpp"
#include "runtime/ui/unit_interval.hpp"

namespace rt {

class Object;

class FadeGroup : public Component {
  public:
    bool interactable = true;
    bool blocks_raycasts = true;
    bool ignore_parent_groups = false;

    float alpha() const { return alpha_; }
    void set_alpha(float a) { alpha_ = clamp01(a); }

  private:
    float alpha_ = 1.0f;
};

// What the groups on an object and above it make of it.
struct GroupState {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocks_raycasts = true;
};
GroupState group_state(const Object& object);
inline float effective_alpha(const Object& object) {
    return group_state(object).alpha;
}

}  // namespace rt
