// The world's wall clock: real time for waits that must not follow the game clock (an asynchronous wait
// keeps running through a pause). It reads the system's steady clock unless a test holds it, in which case
// it only moves when the test advances it, so nothing sleeps or spins on real time.
#pragma once

#include <chrono>

namespace rt {

class WallClock {
  public:
    using clock = std::chrono::steady_clock;

    clock::time_point now() const { return held_ ? held_now_ : clock::now(); }

    // From here on the clock stands still at its current reading until advanced.
    void hold() {
        held_now_ = now();
        held_ = true;
    }
    void advance(clock::duration d) { held_now_ += d; }
    bool held() const { return held_; }

  private:
    bool held_ = false;
    clock::time_point held_now_{};
};

}  // namespace rt
