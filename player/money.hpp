// The balance ("Money") as the game changes it, and the money models that fly to show a change.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "runtime/store/settings_store.hpp"

namespace rt {
class Object;
class World;
}  // namespace rt

// a + b, stopping at the ends of int instead of overflowing: stored values can be anything up to the
// ends of int, and a sum must not wrap a rich balance into debt.
int saturating_add(int a, std::int64_t b);

// Writes the balance changed by `amount` together with `also` (what the money bought, or the state the
// payment empties) in one store transaction, then lets the game panel count to the new balance over 1 s.
// Returns the new balance; when the store refuses the write nothing is changed, the player is told that
// `what` could not be saved, the log has the cause, and the result is empty.
std::optional<int> add_money(rt::World& world, std::int64_t amount,
                             const std::vector<rt::StoreEntry>& also = {},
                             std::string_view what = "the money");

// Writes keys that belong together in one store transaction: all of them are saved or none is.
void write_together(rt::World& world, const std::vector<rt::StoreEntry>& entries);

// Instances `prefab` at `from`'s position and rotation, moves it to `to` over 0.5 s (the default ease) and
// destroys it on arrival, while it scales to `scale` on every axis over the same time.
void fly_money(rt::World& world, std::string_view prefab, const rt::Object& from, glm::vec3 to, float scale);
