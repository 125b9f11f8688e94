// The content check behind `gymfloor --check-content`: loads every scene and prefab and verifies the scene
// contract the game code relies on (names, tags, hierarchy positions, station completeness, purchase
// chains, named methods, resource paths, reachable customer destinations). Every breach is reported on its
// own line as "<file> <json path>: <what is wrong>".
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "runtime/core/world.hpp"

namespace gymfloor {

struct ContentCheckOptions {
    // Component types that another folder will register later are loaded as stand-ins instead of being
    // reported, and resources owned by those folders (anims/, sounds/) may be missing.
    bool allow_pending = false;
};

struct ContentBreach {
    std::string file, path, message;
};

// Runs every check; returns the breaches found (empty when the content is sound).
std::vector<ContentBreach> find_content_breaches(rt::World& world, const ContentCheckOptions& options = {});

// Prints every breach and a summary line; returns 0 when there is none, 1 otherwise.
int check_content(rt::World& world, std::ostream& out);
int check_content(rt::World& world, std::ostream& out, const ContentCheckOptions& options);

}  // namespace gymfloor
