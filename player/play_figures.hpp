// The figures a save keeps for its end panel: game time played, customers served and money earned, each
// saved with the write that changes it.
#pragma once

#include <string>

namespace rt {
class World;
}

// Seconds played on this save: what the store held when this scene loaded, plus the scene's time since.
int played_seconds(rt::World& world);

// "34:05", or "1:02:05" from an hour on.
std::string clock_text(int seconds);
