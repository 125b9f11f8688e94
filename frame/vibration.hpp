// Short haptic pulses for what the player just did, played only while the stored vibration switch is on.
#pragma once

#include <string_view>

namespace rt {
class World;
}

namespace QelTemplate {

struct PulseKind {
    std::string_view what;  // as the state line shows it
    int milliseconds;
};

// Short enough not to blur into one another when a drink, a collection and a help tap come close.
namespace pulses {
inline constexpr PulseKind purchase{"purchase", 40};  // a bought item appears
inline constexpr PulseKind drink{"drink", 25};        // a drink served
inline constexpr PulseKind help{"help", 15};          // a help tap landed on a stuck trainee
inline constexpr PulseKind collect{"collect", 30};    // money collected at the desk
}  // namespace pulses

// The one way game code vibrates: nothing when the switch is off or no DataManager is registered.
void Vibrate(rt::World& world, const PulseKind& kind);

}  // namespace QelTemplate
