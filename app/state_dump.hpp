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

nlohmann::json state_json(rt::World& world);
std::string dump_state(rt::World& world);

}  // namespace gymfloor
