// A run checked after every frame (the soak, the headless autoplayer): the conservation rules, the rules
// the caller adds, and the game's log. The run is recorded, and the replay kept only when a check fails:
// it ends at the frame that failed, so that the failure plays back frame by frame with --replay.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/autoplay/conservation.hpp"
#include "app/replay/replay_session.hpp"
#include "runtime/core/world.hpp"

namespace gymfloor::replay {

class CheckedRun {
  public:
    // The rules are checked every `rules_every` frames (each check reads the whole state, which costs); the
    // log after every frame.
    explicit CheckedRun(rt::World& world, FrameRules more_rules = {}, int rules_every = 1);
    // Records the run to `path` for a failure to keep; false with `error` when the file cannot be written
    // (the run is checked all the same).
    bool record(const std::string& path, unsigned long long seed, const StoreKeys& store, std::string& error);
    // The replay, to note what a setup does before the first frame (hide()).
    Recorder& recorder() { return replay_.recorder(); }
    // After each frame stepped, with its frame time. The rules are checked until one breaks.
    void after_frame(double dt);
    // The rules broken at the first frame that broke one.
    const std::vector<Violation>& violations() const { return violations_; }
    // A rule broke or the game logged an error.
    bool failed() const { return !violations_.empty() || world_.log().error_count() != 0; }
    // The frame (counted from 1) that failed first; 0 while none has.
    std::int64_t failed_frame() const { return failed_frame_; }
    const ConservationFigures& figures() const { return rules_.figures(); }
    // The kept replay's path: "" while nothing failed or when the run was not recorded.
    const std::string& kept() const { return replay_.kept(); }

  private:
    rt::World& world_;
    FrameRules more_rules_;
    int rules_every_;
    Conservation rules_;
    std::size_t fired_cursor_ = 0;
    std::vector<Violation> violations_;
    std::int64_t frames_ = 0, failed_frame_ = 0;
    FailureReplay replay_;
};

}  // namespace gymfloor::replay
