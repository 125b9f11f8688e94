// The balance ("Money") as the game changes it, and the money models that fly to show a change.
#pragma once

#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

namespace rt {
class Object;
class World;
}  // namespace rt

// Writes the new balance, together with `also` (keys whose values belong with this change of money), and
// lets the game panel count to it over 1 s. Returns the new balance.
int add_money(rt::World& world, int amount,
              std::initializer_list<std::pair<std::string_view, int>> also = {});

// Writes keys that belong together. One write per key for now; the store's batch write replaces this in
// one place.
void write_together(rt::World& world, std::initializer_list<std::pair<std::string_view, int>> entries);
void write_together(rt::World& world, const std::vector<std::pair<std::string_view, int>>& entries);

// Instances `prefab` at `from`'s position and rotation, moves it to `to` over 0.5 s (the default ease) and
// destroys it on arrival, while it scales to `scale` on every axis over the same time.
void fly_money(rt::World& world, std::string_view prefab, const rt::Object& from, glm::vec3 to, float scale);
