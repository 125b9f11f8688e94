#include "player/play_figures.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "frame/contract.hpp"
#include "player/money.hpp"
#include "runtime/core/world.hpp"
#include "runtime/store/settings_store.hpp"

namespace keys = QelTemplate::contract::keys;

namespace {

// The stored time as this scene found it, read once per scene load: the first run's start over sets it
// back to 0 before play.
struct PlayClock : rt::Service {
    explicit PlayClock(rt::World&) {}
    int load = -1;
    int base = 0;
};

}  // namespace

int played_seconds(rt::World& world) {
    auto& clock = world.service<PlayClock>();
    if (clock.load != world.scene_load_count()) {
        clock.load = world.scene_load_count();
        clock.base = std::max(0, world.service<rt::SettingsStore>().get_int(keys::PlaySeconds));
    }
    const auto since_load = static_cast<std::int64_t>(std::floor(world.time().scene_time()));
    return saturating_add(clock.base, since_load);
}

std::string clock_text(int seconds) {
    seconds = std::max(0, seconds);
    const int h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
    char text[32];
    if (h > 0)
        std::snprintf(text, sizeof text, "%d:%02d:%02d", h, m, s);
    else
        std::snprintf(text, sizeof text, "%d:%02d", m, s);
    return text;
}
