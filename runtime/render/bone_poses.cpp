/*
 * Computes world matrices with animation poses applied, leaving the objects' transforms unchanged.
 * Each matrix builds on its parent's, and results are cached by object address, so the cache must
 * be cleared before moved or re-posed objects are asked for again.
 */
#include "runtime/render/bone_poses.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include "runtime/anim/anim_service.hpp"
#include "runtime/anim/animator.hpp"
#include "runtime/core/object.hpp"
#include "runtime/core/world.hpp"

namespace rt {

namespace {

glm::mat4 local_matrix(glm::vec3 position, glm::quat rotation, glm::vec3 scale) {
    return glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation) *
           glm::scale(glm::mat4(1.0f), scale);
}

}  // namespace

void enable_pose_evaluation(World& world) {
    world.service<AnimService>().evaluate_poses = true;
}

glm::mat4 PosedMatrices::world_matrix(const Object& o) {
    if (auto it = cache_.find(&o); it != cache_.end()) return it->second;
    const Animator* animator = o.get_component_in_parent<Animator>();
    glm::mat4 m;
    if (!animator) {
        m = o.local_to_world();
    } else {
        const Object* parent = o.parent();
        // Recursing through the parent carries its pose down to everything below, and caches each
        // ancestor for its other children.
        const glm::mat4 above = parent ? world_matrix(*parent) : glm::mat4(1.0f);
        // The object holding the animator takes the "root" pose whatever its own name is.
        const bool is_root = o.get_component<Animator>() == animator;
        const bool is_bone = is_root || bone_from_name(o.name).has_value();
        if (is_bone) {
            const BonePose p =
                animator->bone_pose(is_root ? std::string_view("root") : std::string_view(o.name));
            m = above * local_matrix(o.local_position() + p.offset, o.local_rotation() * p.rotation,
                                     o.local_scale() * p.scale);
        } else {
            m = above * local_matrix(o.local_position(), o.local_rotation(), o.local_scale());
        }
    }
    cache_.emplace(&o, m);
    return m;
}

}  // namespace rt
