#include "runtime/render/bone_poses.hpp"

#include <glm/gtc/matrix_transform.hpp>

namespace rt {

glm::mat4 BonePose::matrix() const {
    if (identity) return glm::mat4(1.0f);
    return glm::translate(glm::mat4(1.0f), offset) * glm::mat4_cast(rotation);
}

void enable_pose_evaluation(World&) {}
BonePose bone_pose_for(const Object&) {
    return {};
}
BonePose bone_pose_for_part(const Object&, std::string_view) {
    return {};
}

}  // namespace rt
