// Peak resident memory of the game itself, headless: the gymfloor program run on a full-gym store for ten
// game-minutes (everything bought, customers coming and going), read from the kernel's account of the child
// process. Warm: the cache folder holds what the first run built (the first run is reported on its own).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/goal_report.hpp"
#include "frame/contract.hpp"
#include "stations/station_families.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The store is filled through the game's own script commands, so the child writes every byte of it.
fs::path script_file() {
    namespace keys = QelTemplate::contract::keys;
    const fs::path path = fs::temp_directory_path() / "gymfloor-bench-memory.script";
    std::ofstream out(path);
    out << "store set tutorial-sample 1\nstore set " << keys::tutorial << " 1\n";
    for (const auto& family : kStationFamilies)
        out << "store set " << family.count_key << " " << family.size << "\n";
    out << "store set " << keys::AlinanDolapSayisi << " 99\nstore set " << keys::Barmen << " 1\nstore set "
        << keys::Salon << " 1\nstore set " << keys::Buyurcu << " 1\n";
    out << "restart\nrun 0.3\npress StartButton\nrun 600\nquit\n";
    return path;
}

// Peak resident set of one run in MB, or a negative value when it failed.
double peak_mb(const fs::path& script, const fs::path& store) {
    fs::remove(store);
    const std::string exe = GYMFLOOR_EXE, store_arg = store.string();
    std::vector<char*> argv = {const_cast<char*>(exe.c_str()),       const_cast<char*>("--headless"),
                               const_cast<char*>("--strict"),        const_cast<char*>("--store"),
                               const_cast<char*>(store_arg.c_str()), const_cast<char*>("--script"),
                               const_cast<char*>(script.c_str()),    nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void BM_HeadlessPeakMemoryFullGymWarm(benchmark::State& state) {
    const fs::path script = script_file();
    const fs::path store = fs::temp_directory_path() / "gymfloor-bench-memory.db";
    const double first = peak_mb(script, store);
    if (first < 0) return state.SkipWithError("the game did not run to its end");
    std::vector<double> peaks;
    for (auto _ : state) {
        const double mb = peak_mb(script, store);
        if (mb < 0) return state.SkipWithError("the game did not run to its end");
        peaks.push_back(mb);
    }
    fs::remove(store);
    state.counters["first_run_mb"] = first;
    bench_support::report(state, {"headless peak memory, full gym, 600 game-s, warm", " MB", "peak_mb", peaks,
                                  bench_support::Goal::AtMost, 30, ""});
}
BENCHMARK(BM_HeadlessPeakMemoryFullGymWarm)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
