/*
 * Checks a running game frame by frame and passes each frame to the failure replay, along with
 * whether the run has failed yet.
 */
#include "app/replay/checked_run.hpp"

#include <algorithm>
#include <utility>

#include "app/automation/state_snapshot.hpp"
#include "runtime/anim/anim_service.hpp"

namespace gymfloor::replay {

// The interval is at least 1, which keeps the modulo in after_frame from dividing by zero. The
// cursor starts at the current position, so triggers fired earlier are not checked.
CheckedRun::CheckedRun(rt::World& world, FrameRules more_rules, int rules_every)
    : world_(world),
      more_rules_(std::move(more_rules)),
      rules_every_(std::max(1, rules_every)),
      fired_cursor_(world.service<rt::AnimService>().cursor()) {}

bool CheckedRun::record(const std::string& path, unsigned long long seed, const StoreKeys& store,
                        std::string& error) {
    return replay_.begin(world_, path, seed, store, error);
}

void CheckedRun::after_frame(double dt) {
    ++frames_;
    if (violations_.empty() && frames_ % rules_every_ == 0) {
        const std::vector<FiredEvent> fired =
            triggers_fired_since(world_.service<rt::AnimService>(), fired_cursor_);
        const StateSnapshot state = take_snapshot(world_);
        auto broken = rules_.check(state, &fired);
        // The caller's rules are asked only when the built-in ones hold.
        if (broken.empty() && more_rules_) broken = more_rules_(state, fired);
        violations_ = std::move(broken);
    }
    // Runs on frames without a rule check too, since a logged error also counts. It must precede
    // the replay call, so the failing frame is already reported as failed.
    if (!failed_frame_ && failed()) failed_frame_ = frames_;
    replay_.after_frame(dt, failed_frame_ != 0);
}

}  // namespace gymfloor::replay
