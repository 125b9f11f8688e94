// The balance ("Money") as the game changes it, and the money models that fly to show a change.
#pragma once

#include <string_view>

#include <glm/glm.hpp>

namespace rt {
class Object;
class World;
}  // namespace rt

// Writes the new balance and lets the game panel count to it over 1 s. Returns the new balance.
int add_money(rt::World& world, int amount);

// Instances `prefab` at `from`'s position and rotation, moves it to `to` over 0.5 s (the default ease) and
// destroys it on arrival, while it scales to `scale` on every axis over the same time.
void fly_money(rt::World& world, std::string_view prefab, const rt::Object& from, glm::vec3 to, float scale);
