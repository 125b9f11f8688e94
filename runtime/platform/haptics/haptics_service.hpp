// Short vibration pulses: a record of every pulse (what asked for it, how long, when) that tests and the
// automation state read, and the device that plays them. Without a device (headless runs, a desktop with
// nothing that rumbles) pulses are only recorded; the browser build plays them through the page's
// vibration call where the phone has one.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/world.hpp"

namespace rt {

struct HapticPulse {
    std::uint64_t seq = 0;  // increases by one per pulse since the world began
    std::string what;       // "purchase", "drink", ...
    int milliseconds = 0;
    double time = 0;  // game clock at the pulse
};

class HapticDevice {
  public:
    virtual ~HapticDevice() = default;
    virtual std::string name() const = 0;
    virtual void vibrate(int milliseconds) = 0;
};

class HapticsService : public Service {
  public:
    static constexpr std::size_t max_kept_pulses = 1024;
    static constexpr int longest_pulse_ms = 1000;

    explicit HapticsService(World& world);
    ~HapticsService() override;

    // Records the pulse and plays it on the device, if there is one. Lengths are held to 1..1000 ms.
    void pulse(std::string_view what, int milliseconds);

    void set_device(std::unique_ptr<HapticDevice> device);
    // "none" without a device.
    std::string device_name() const;

    // Pulses with seq >= cursor (the oldest may have been dropped); pass next_cursor() back next time.
    std::vector<HapticPulse> pulses_since(std::uint64_t cursor) const;
    std::uint64_t next_cursor() const { return next_seq_; }

  private:
    World& world_;
    std::unique_ptr<HapticDevice> device_;
    std::deque<HapticPulse> pulses_;
    std::uint64_t next_seq_ = 0;
};

// The page's vibration call, for the browser build (where it is the default device); elsewhere null.
std::unique_ptr<HapticDevice> browser_haptic_device();

}  // namespace rt
