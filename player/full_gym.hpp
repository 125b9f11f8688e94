// What the store holds once a player has bought everything the gym sells, with the tutorial passed and the
// full gym's finish seen: the benchmarks, the soak and the tests that need a full gym all start from this
// one list, and the finish asks the same list whether the gym is full.
#pragma once

#include <vector>

#include "runtime/store/settings_store.hpp"

std::vector<rt::StoreEntry> full_gym_purchases();

// Every count and flag of the list's purchases reached: every station, every locker, the bartender, the
// second hall and the greeter.
bool gym_full(const rt::SettingsStore& store);
