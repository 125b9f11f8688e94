// The content check behind `gymfloor --check-content`: builds every scene and prefab with the game's own
// loader and verifies the scene contract the game code relies on (names, tags, hierarchy positions, station
// completeness, purchase chains, named methods, resources, the customers' walk on the navigation surface the
// game builds). Rules read the built objects and the loader's record of where each was declared; every
// breach is reported on its own line as "<file> <json path>: <what is wrong> [<rule>]".
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "runtime/core/world.hpp"

namespace gymfloor {

struct ContentBreach {
    std::string file, path, message;
    std::string rule;  // the rule that found it
};

// Runs every rule; returns the breaches found (empty when the content is sound).
std::vector<ContentBreach> find_content_breaches(rt::World& world);

// Prints every breach and a summary line; returns 0 when there is none, 1 otherwise.
int check_content(rt::World& world, std::ostream& out);

}  // namespace gymfloor
