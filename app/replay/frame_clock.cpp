#include "app/replay/frame_clock.hpp"

#include <algorithm>
#include <cmath>

namespace gymfloor::replay {

double FrameClock::step(double elapsed) {
    const double want = behind_ + std::clamp(elapsed, 0.0, kLongest);
    int ticks = last_;
    if (ticks == 0 || std::abs(want - ticks * kTick) > kHold)
        ticks = std::clamp(static_cast<int>(std::lround(want / kTick)), 1, kLongestTicks);
    // A burst of short frames (or a long one cut to the longest) is not paid back later past a frame.
    behind_ = std::clamp(want - ticks * kTick, -kLongest, kLongest);
    last_ = ticks;
    return ticks * kTick;
}

}  // namespace gymfloor::replay
