// What the store holds once a player has bought everything the gym sells, with the tutorial passed: the
// benchmarks, the soak and the tests that need a full gym all start from this one list.
#pragma once

#include <vector>

#include "runtime/store/settings_store.hpp"

std::vector<rt::StoreEntry> full_gym_purchases();
