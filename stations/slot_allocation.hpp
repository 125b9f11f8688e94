// The slot allocation shared by both activity choices: for one family, the lowest free bought station, else
// the lowest free waiting spot. One piece of code over the station family table.
#pragma once

#include <optional>

#include <glm/glm.hpp>

#include "stations/station_families.hpp"

namespace rt {
class World;
}

struct SlotChoice {
    const StationFamily* family = nullptr;
    int k = 0;
    bool station_reserved = false;  // first pass: the station itself; second pass: only its waiting spot
    glm::vec3 spot{0.0f};           // where the walker goes: the station's waiting spot
};

// The family whose `activity` number is drawn (1..4), or null.
const StationFamily* family_for_activity(int activity);

// Reserves what it finds (the station's flag or its waiting spot's flag) and returns it; nothing when the
// family has no bought station with room. Only stations that are shown count: a stored count above the
// family's size, or counts kept from an unfinished first run, never send anybody to a hidden station.
std::optional<SlotChoice> allocate_slot(rt::World& world, const StationFamily& family);
