// The automation state line: the state snapshot as one JSON object. Its keys are a public interface (scripts,
// the browser page and recorded replays read them): add keys freely, rename none.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "app/automation/state_snapshot.hpp"

namespace gymfloor {

// A number as the state line prints it (see state_rounded).
nlohmann::json state_number(double v);
nlohmann::json state_line_json(const StateSnapshot& snapshot);
// The line as the `state` command prints it.
std::string state_line(const StateSnapshot& snapshot);
// A full snapshot of `world`, printed.
std::string dump_state(rt::World& world);

}  // namespace gymfloor
