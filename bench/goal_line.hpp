// One line per goal, printed beside the benchmark table: what was measured (warm or cold, as the name
// says), its median with the range over the repetitions, and the goal it is held to.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace bench_support {

struct Spread {
    double median = 0, low = 0, high = 0;
};

inline Spread spread_of(std::vector<double> values) {
    if (values.empty()) return {};
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
    return {median, values.front(), values.back()};
}

// "goal  <what>: 3.10 (2.90-3.40 over 5) x, goal at most 4 x: met". `at_most`: false for goals that
// are floors (at least).
inline void print_goal(const std::string& what, const Spread& s, std::size_t repetitions, const char* unit,
                       double goal, bool at_most = true) {
    const bool met = at_most ? s.median <= goal : s.median >= goal;
    std::printf("goal  %s: %.2f (%.2f-%.2f over %zu) %s, goal at %s %.4g %s: %s\n", what.c_str(), s.median,
                s.low, s.high, repetitions, unit, at_most ? "most" : "least", goal, unit,
                met ? "met" : "NOT met");
    std::fflush(stdout);
}

}  // namespace bench_support
