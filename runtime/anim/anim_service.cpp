/*
 * Caches parsed graphs, steps the registered animators and keeps a bounded record of fired
 * triggers. Animators add themselves when enabled and remove themselves when disabled or
 * destroyed; each remembers its slot in the list, so removal needs no search.
 */
#include "runtime/anim/anim_service.hpp"

#include "runtime/anim/animator.hpp"
#include "runtime/content/resources.hpp"
#include "runtime/reflect/values.hpp"

namespace rt {

AnimService::AnimService(World& world) : world_(world) {
    // After navigation (order 0): walkers have moved, so the frame's parameters are all set.
    world.add_system(Phase::PostUpdate, 100, [this](double dt) { update(dt); });
}

std::shared_ptr<const AnimGraph> AnimService::graph(std::string_view resource) {
    if (auto it = graphs_.find(resource); it != graphs_.end()) return it->second;
    if (!resource.starts_with("anims/"))
        throw ContentError(Resources::label(resource), "", "an animation graph is a resource under anims/");
    auto loaded = std::make_shared<const AnimGraph>(
        AnimGraph::parse(std::string(resource), world_.resources().json(resource)));
    graphs_.emplace(std::string(resource), loaded);
    return loaded;
}

// A cursor counts from the first trigger ever recorded. With dropped_ at 5000, a cursor of 5200
// starts at index 200, while one of 4000 points at entries already gone and starts at the oldest
// kept.
std::vector<FiredTrigger> AnimService::fired_since(std::size_t from) const {
    std::vector<FiredTrigger> out;
    for (std::size_t i = from < dropped_ ? 0 : from - dropped_; i < fired_.size(); ++i)
        out.push_back(fired_[i]);
    return out;
}

void AnimService::record(const std::string& object, std::string_view trigger) {
    fired_.push_back({object, std::string(trigger), world_.time().frame});
    while (fired_.size() > max_kept) {
        fired_.pop_front();
        ++dropped_;
    }
}

void AnimService::add(Animator& animator) {
    if (animator.service_slot_ != SIZE_MAX) return;
    animator.service_slot_ = animators_.size();
    animators_.push_back(&animator);
}

void AnimService::remove(Animator& animator) {
    const std::size_t slot = animator.service_slot_;
    if (slot == SIZE_MAX) return;
    // The last animator fills the gap and learns its new slot, so stepping order can change.
    // SIZE_MAX is written at the end because the removed animator may itself be the last one.
    animators_[slot] = animators_.back();
    animators_[slot]->service_slot_ = slot;
    animators_.pop_back();
    animator.service_slot_ = SIZE_MAX;
}

void AnimService::update(double dt) {
    for (Animator* a : animators_) {
        if (!a->alive()) continue;  // destroyed this frame; unregistered at the end of it
        a->advance(dt);
        if (evaluate_poses) a->evaluate_pose();
    }
}

}  // namespace rt
