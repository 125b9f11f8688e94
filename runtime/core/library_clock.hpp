// Wall time spent inside one library call (DetourCrowd's update, Box2D's step), so that a benchmark can set
// a game frame beside the bare library work done inside that same frame. Off unless turned on; then it costs
// one branch.
#pragma once

#include <chrono>
#include <utility>

namespace rt {

class LibraryClock {
  public:
    void set_enabled(bool on) { enabled_ = on; }
    bool enabled() const { return enabled_; }
    // Seconds summed over every timed call since it was turned on or reset.
    double seconds() const { return seconds_; }
    void reset() { seconds_ = 0; }

    template <class Call>
    void time(Call&& call) {
        if (!enabled_) {
            std::forward<Call>(call)();
            return;
        }
        const auto start = std::chrono::steady_clock::now();
        std::forward<Call>(call)();
        seconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

  private:
    bool enabled_ = false;
    double seconds_ = 0;
};

}  // namespace rt
