// The animation service: the loaded graphs (cached by resource), every enabled animator, and the record
// of fired triggers that tools read from a cursor of their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/anim/anim_graph.hpp"
#include "runtime/core/world.hpp"

namespace rt {

class Animator;

struct FiredTrigger {
    std::string object;  // the animator's object name
    std::string what;    // the trigger's name
    std::int64_t frame = 0;
};

class AnimService : public Service {
  public:
    explicit AnimService(World& world);

    // Off in headless runs: state machines run, poses stay at rest. The renderer turns it on.
    bool evaluate_poses = false;

    // The graph behind "anims/<Name>", loaded once. Throws ContentError naming the file and JSON path.
    std::shared_ptr<const AnimGraph> graph(std::string_view resource);

    // Every trigger set on any animator, in order. Keep a cursor: fired_since(c) returns what came after
    // it, and cursor() is where the record ends now. The oldest entries go beyond `max_kept`.
    std::size_t cursor() const { return dropped_ + fired_.size(); }
    std::vector<FiredTrigger> fired_since(std::size_t cursor) const;
    std::size_t max_kept = 10000;

    std::size_t animator_count() const { return animators_.size(); }

    // Steps every enabled animator; the world calls this after the PostUpdate systems' navigation.
    void update(double dt);

  private:
    friend class Animator;
    void add(Animator& animator);
    void remove(Animator& animator);
    void record(const std::string& object, std::string_view trigger);

    World& world_;
    std::map<std::string, std::shared_ptr<const AnimGraph>, std::less<>> graphs_;
    std::vector<Animator*> animators_;
    std::deque<FiredTrigger> fired_;
    std::size_t dropped_ = 0;
};

}  // namespace rt
