#include "stations/slot_allocation.hpp"

#include <algorithm>

#include "runtime/core/world.hpp"
#include "runtime/store/settings_store.hpp"
#include "stations/dolu_controller.hpp"
#include "stations/station_directory.hpp"
#include "stations/station_families.hpp"
#include "stations/station_record.hpp"

namespace {

struct Slot {
    rt::Object* station = nullptr;
    StationRecord* record = nullptr;
    rt::Object* spot = nullptr;
    DoluController* spot_flag = nullptr;
};

Slot slot_at(StationDirectory& gym, const StationFamily& family, int k) {
    Slot s;
    s.station = gym.station(family, k);
    if (!s.station || !s.station->active_in_hierarchy()) return {};
    s.record = s.station->get_component<StationRecord>();
    s.spot = s.station->child(0);
    s.spot_flag = s.spot ? s.spot->get_component<DoluController>() : nullptr;
    if (!s.record || !s.spot_flag) return {};
    return s;
}

}  // namespace

const StationFamily* family_for_activity(int activity) {
    for (const StationFamily& f : kStationFamilies)
        if (f.activity == activity) return &f;
    return nullptr;
}

std::optional<SlotChoice> allocate_slot(rt::World& world, const StationFamily& family) {
    StationDirectory* gym = StationDirectory::instance.get();
    if (!gym) return std::nullopt;
    const int bought = std::min(world.service<rt::SettingsStore>().get_int(family.count_key), family.size);
    if (bought < 1) return std::nullopt;

    // First pass: a station nobody has reserved. A station taken over by a walker that queued on its spot
    // keeps its flag clear while that walker trains, so someone working there, or standing on the spot to
    // take over, also counts as taken; otherwise newcomers would queue at a busy low station while a higher
    // one stands free.
    for (int k = 0; k < bought; ++k) {
        Slot s = slot_at(*gym, family, k);
        if (!s.station || s.record->isFull || !s.record->Working.empty() || s.spot_flag->isFull) continue;
        s.record->isFull = true;
        return SlotChoice{&family, k, true, s.spot->position()};
    }
    // Second pass: a waiting spot nobody stands on or was sent to.
    for (int k = 0; k < bought; ++k) {
        Slot s = slot_at(*gym, family, k);
        if (!s.station || s.spot_flag->isFull) continue;
        s.spot_flag->isFull = true;
        return SlotChoice{&family, k, false, s.spot->position()};
    }
    return std::nullopt;
}
