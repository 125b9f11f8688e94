// A benchmark figure beside its goal: the median over the repetitions with their range, as counters on the
// benchmark's row and as one line in the goals summary that scripts/run-benchmarks prints at the end (the
// file named by GYMFLOOR_BENCH_GOALS; without it the line goes to standard error).
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace bench_support {

enum class Goal { AtMost, AtLeast };

struct Figure {
    std::string what;     // what was measured, with warm or cold: "headless full gym at 20 fps, warm"
    std::string unit;     // printed after each number: "x real time"
    std::string counter;  // the benchmark row's counter name
    std::vector<double> samples;
    Goal goal = Goal::AtMost;
    double target = 0;
    std::string note;  // what to know about the goal, if anything
};

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// Three significant digits, never in exponent form: 2480, 12.3, 1.42.
inline std::string number(double v) {
    char text[32];
    const double a = v < 0 ? -v : v;
    std::snprintf(text, sizeof text, "%.*f", a >= 100 ? 0 : a >= 10 ? 1 : 2, v);
    return text;
}

inline void report(benchmark::State& state, const Figure& f) {
    if (f.samples.empty()) return;
    const auto [lo, hi] = std::minmax_element(f.samples.begin(), f.samples.end());
    const double mid = median(f.samples);
    state.counters[f.counter] = mid;
    state.counters[f.counter + "_min"] = *lo;
    state.counters[f.counter + "_max"] = *hi;
    state.counters[f.counter + (f.goal == Goal::AtMost ? "_goal_at_most" : "_goal_at_least")] = f.target;
    const bool met = f.goal == Goal::AtMost ? mid <= f.target : mid >= f.target;
    char line[1024];
    std::snprintf(line, sizeof line, "%-72s %s%s (range %s-%s over %zu)   goal %s %s%s   %s%s%s\n",
                  f.what.c_str(), number(mid).c_str(), f.unit.c_str(), number(*lo).c_str(),
                  number(*hi).c_str(), f.samples.size(),
                  f.goal == Goal::AtMost ? "<=" : ">=", number(f.target).c_str(), f.unit.c_str(),
                  met ? "met" : "NOT MET", f.note.empty() ? "" : "; ", f.note.c_str());
    const char* path = std::getenv("GYMFLOOR_BENCH_GOALS");
    std::FILE* out = path && *path ? std::fopen(path, "a") : nullptr;
    std::fputs(line, out ? out : stderr);
    if (out) std::fclose(out);
}

}  // namespace bench_support
