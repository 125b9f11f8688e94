// Character rigs: the animation service poses the bones of a rig (objects named root, hips, torso, head,
// arm_l, arm_r, leg_l, leg_r under an animator) without moving their transforms; the renderer draws each
// bone, and everything under it, with its pose applied. Without the animation service, objects are
// drawn where their transforms put them.
#pragma once

#include <unordered_map>

#include <glm/glm.hpp>

namespace rt {

class Object;
class World;

// Turns pose evaluation on (it is off in headless runs).
void enable_pose_evaluation(World& world);

// World matrices with rig poses applied, memoised for one frame.
class PosedMatrices {
  public:
    glm::mat4 world_matrix(const Object& object);
    void clear() { cache_.clear(); }

  private:
    std::unordered_map<const Object*, glm::mat4> cache_;
};

}  // namespace rt
