// The frame times a played session steps (the window, the browser page). The clock read between frames
// jitters around the display's steady cadence; the game steps that cadence instead, in whole ticks of
// 1/720 s (the longest time that divides the frame of every common display: 24, 30, 48, 60, 72, 90, 120,
// 144 and 240 Hz). It keeps the last frame time while the game clock stays within a hold of the wall
// clock, and carries what it did not step to the next frame, so game time keeps to the wall clock. A
// steady display thus steps one frame time for as long as it stays steady: a replay writes it once, and
// plays back the very same times.
#pragma once

namespace gymfloor::replay {

class FrameClock {
  public:
    static constexpr double kTick = 1.0 / 720;
    static constexpr double kHold = 1.0 / 240;  // how far the game clock may lead or trail the wall clock
    static constexpr double kLongest = 0.1;     // a longer frame (a hitch, the page hidden) steps this much
    static constexpr int kLongestTicks = 72;

    // The frame time to step after `elapsed` wall seconds since the previous frame.
    double step(double elapsed);

  private:
    double behind_ = 0;  // wall time not stepped yet; negative when stepped ahead
    int last_ = 0;       // ticks of the previous frame time
};

}  // namespace gymfloor::replay
