// Character rigs: when the animation service is built, the bones that procedural clips pose (parts named
// hips, torso, head, arm_l, arm_r, leg_l, leg_r) are drawn with their pose on top of their transform.
#pragma once

#include <string_view>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace rt {

class Object;
class World;

struct BonePose {
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 offset{0.0f};
    bool identity = true;
    glm::mat4 matrix() const;
};

// Asks the animation service to evaluate poses while something is drawn.
void enable_pose_evaluation(World& world);
// The pose of the bone an object is named after, from the nearest animator above it.
BonePose bone_pose_for(const Object& object);
// The pose of a model part named after a bone, from the animator on or above the renderer's object.
BonePose bone_pose_for_part(const Object& object, std::string_view part_name);

}  // namespace rt
