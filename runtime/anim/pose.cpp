/*
 * Converts bones to and from their text names and mixes two poses bone by bone.
 */
#include "runtime/anim/pose.hpp"

#include <string_view>

namespace rt {

namespace {
// The order must match the Bone enum, because both lookups cast between enum value and index.
constexpr std::array<std::string_view, bone_count> names{"root",  "hips",  "torso", "head",
                                                         "arm_l", "arm_r", "leg_l", "leg_r"};
}

std::string_view bone_name(Bone bone) {
    return names[static_cast<std::size_t>(bone)];
}

std::optional<Bone> bone_from_name(std::string_view name) {
    for (std::size_t i = 0; i < bone_count; ++i)
        if (names[i] == name) return static_cast<Bone>(i);
    return std::nullopt;
}

Pose blend(const Pose& a, const Pose& b, float w) {
    Pose out;
    for (std::size_t i = 0; i < bone_count; ++i) {
        out.bones[i].offset = glm::mix(a.bones[i].offset, b.bones[i].offset, w);
        // Slerp keeps the rotation a unit quaternion and takes the shorter arc between the two.
        out.bones[i].rotation = glm::slerp(a.bones[i].rotation, b.bones[i].rotation, w);
        out.bones[i].scale = glm::mix(a.bones[i].scale, b.bones[i].scale, w);
    }
    return out;
}

}  // namespace rt
