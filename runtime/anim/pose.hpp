// The bones of a composed character rig and a pose of all of them. A rig is an object hierarchy under the
// animator's object whose parts are named after the bones; "root" is the animator's own object. Each bone
// object's origin is its joint (hips, neck, shoulder, hip joint), so a rotation swings the part about it.
// The rig faces +z with y up; arm_r and leg_r are on the +x side (the object's right()).
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace rt {

enum class Bone { Root, Hips, Torso, Head, ArmL, ArmR, LegL, LegR };
inline constexpr std::size_t bone_count = 8;

// "root", "hips", "torso", "head", "arm_l", "arm_r", "leg_l", "leg_r".
std::string_view bone_name(Bone bone);
std::optional<Bone> bone_from_name(std::string_view name);

// How a bone departs from its rest placement. The renderer draws the bone with the local matrix
// T(local_position + offset) * R(local_rotation * rotation) * S(local_scale * scale); offset is in the
// parent's space.
struct BonePose {
    glm::vec3 offset{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
};

struct Pose {
    std::array<BonePose, bone_count> bones{};
    BonePose& operator[](Bone b) { return bones[static_cast<std::size_t>(b)]; }
    const BonePose& operator[](Bone b) const { return bones[static_cast<std::size_t>(b)]; }
};

// w = 0 gives a, w = 1 gives b.
Pose blend(const Pose& a, const Pose& b, float w);

}  // namespace rt
