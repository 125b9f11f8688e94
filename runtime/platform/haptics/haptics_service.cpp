/*
 * Each pulse is clamped, stored in a bounded history and then sent to the device if one is set;
 * readers poll that history by sequence number.
 */
#include "runtime/platform/haptics/haptics_service.hpp"

#include <algorithm>

namespace rt {

HapticsService::HapticsService(World& world) : world_(world), device_(browser_haptic_device()) {}

HapticsService::~HapticsService() = default;

void HapticsService::pulse(std::string_view what, int milliseconds) {
    // A request for 0 ms is recorded and played as 1, one for 5000 as 1000.
    const int ms = std::clamp(milliseconds, 1, longest_pulse_ms);
    pulses_.push_back({next_seq_++, std::string(what), ms, world_.time().time});
    // The 1025th pulse drops seq 0, so a reader still at cursor 0 starts from seq 1.
    if (pulses_.size() > max_kept_pulses) pulses_.pop_front();
    if (device_) device_->vibrate(ms);
}

void HapticsService::set_device(std::unique_ptr<HapticDevice> device) {
    device_ = std::move(device);
}

std::string HapticsService::device_name() const {
    return device_ ? device_->name() : "none";
}

std::vector<HapticPulse> HapticsService::pulses_since(std::uint64_t cursor) const {
    std::vector<HapticPulse> out;
    for (const HapticPulse& p : pulses_)
        if (p.seq >= cursor) out.push_back(p);
    return out;
}

}  // namespace rt
