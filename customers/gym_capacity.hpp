// How many customers the gym holds: three per bought locker. Read from the store at every check, so a
// locker bought during play counts at once.
#pragma once

namespace rt {
class World;
}

inline constexpr int customers_per_locker = 3;
inline constexpr int lockers_in_gym = 8;

// A stored count above the lockers that exist (a repeated first run can add up more) counts as all eight;
// a count below zero as none.
int gym_capacity(rt::World& world);
