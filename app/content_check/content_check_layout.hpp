// The floor as a player walks it, checked on the gym the game itself builds: the first scene of the build
// list loaded through the game's loader into a world of its own (a fresh store), its registries read for the
// zones and stations, and the runtime's navigation surface built by the runtime's own gathering for the
// avatar's radius. Rules:
//   - walking between the places a player has to visit (turnstile zone, cash desk, drink spot, the help zone
//     of every bought station, every tutorial zone) enters no purchase zone, in every purchase state that
//     changes what is offered or what must be visited;
//   - every purchase zone and help zone can be stood in on foot from where the avatar starts, and each
//     tutorial target can be walked into straight from the side the player comes from;
//   - a zone's drawn square covers its trigger volume within a few centimetres, and the avatar's collider is
//     as wide as the avatar looks.
#pragma once

#include <filesystem>
#include <vector>

#include "app/content_check/content_check.hpp"

namespace gymfloor {

// How far a drawn square and its trigger volume may disagree, per edge (m).
inline constexpr float drawn_footprint_tolerance = 0.05f;

std::vector<ContentBreach> find_layout_breaches(const std::filesystem::path& content_root);

}  // namespace gymfloor
