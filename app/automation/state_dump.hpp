// The automation state line: the whole game state as one JSON object. Field names are a public
// interface: add fields freely, rename none.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "runtime/core/world.hpp"

namespace gymfloor {

// Starts numbering customers (1, 2, ... in creation order, never reused) for `world`. Called once when a
// headless run starts; state lines made without it number customers as they are first seen.
void track_customers(rt::World& world);

// Full: every field. Play: what a player acts on, for the autoplayer's frequent looks: no zones (it sees
// them itself), no camera, doors, settings or other panels than the main one, only the stations shown, and no
// events (so that the "since the previous state line" lists of a script are not drained).
enum class StateDetail { Full, Play };
// A number as the state line prints it: three decimals keep the line short and free of float noise.
nlohmann::json state_number(double v);
nlohmann::json state_json(rt::World& world, StateDetail detail = StateDetail::Full);
std::string dump_state(rt::World& world);

}  // namespace gymfloor
