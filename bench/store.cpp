// Settings store throughput: durable writes (each its own synced transaction) and reads, on a file and in
// memory.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "runtime/store/settings_store.hpp"

namespace {

// The process id in the folder name keeps two runs at the same time apart. The folder is cleared
// before and after use, so nothing left by an earlier run is opened; two objects alive in one
// process would share it.
class StoreFile {
  public:
    StoreFile()
        : folder_(std::filesystem::temp_directory_path() /
                  ("gymfloor-bench-store-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(folder_);
    }
    ~StoreFile() { std::filesystem::remove_all(folder_); }
    std::filesystem::path path() const { return folder_ / "store.db"; }

  private:
    std::filesystem::path folder_;
};

// Without the call to open, the store stays in memory, which is what Arg(0) measures.
void open_store(rt::SettingsStore& store, const StoreFile& file, bool on_disk) {
    if (on_disk) store.open(file.path());
}

std::vector<std::string> key_names(int n) {
    std::vector<std::string> keys;
    for (int i = 0; i < n; ++i) keys.push_back("alinanKosuBandiSayisi-" + std::to_string(i));
    return keys;
}

void BM_SetDistinctKeys(benchmark::State& state) {
    // Declared before the store and so destroyed after it: the folder is removed only once the
    // store is gone.
    StoreFile file;
    rt::SettingsStore store;
    open_store(store, file, state.range(0) != 0);
    const auto keys = key_names(4096);
    std::size_t i = 0;
    for (auto _ : state) {
        // The keys come round after 4096 writes: iteration 4096 rewrites key 0, which held 0, with
        // 4096, so a repeated key still gets a new value.
        store.set_int(keys[i % keys.size()], static_cast<int>(i));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_SetSameKey(benchmark::State& state) {
    StoreFile file;
    rt::SettingsStore store;
    open_store(store, file, state.range(0) != 0);
    int value = 0;
    // The value grows with each write, so no write repeats what the key already holds.
    for (auto _ : state) store.set_int("Money", ++value);
    state.SetItemsProcessed(state.iterations());
}

void BM_SetAndFlush(benchmark::State& state) {
    StoreFile file;
    rt::SettingsStore store;
    open_store(store, file, true);
    int value = 0;
    for (auto _ : state) {
        // One item is the set and the flush together, both inside the timed loop.
        store.set_int("level", ++value);
        store.flush();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_GetInt(benchmark::State& state) {
    StoreFile file;
    rt::SettingsStore store;
    open_store(store, file, state.range(0) != 0);
    const auto keys = key_names(64);
    // Filled before timing starts, so every read below finds its key.
    for (std::size_t k = 0; k < keys.size(); ++k) store.set_int(keys[k], static_cast<int>(k));
    std::size_t i = 0;
    long long sum = 0;
    for (auto _ : state) sum += store.get_int(keys[i++ % keys.size()]);
    // Using the sum keeps the compiler from dropping the reads.
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}

void BM_GetMissingKey(benchmark::State& state) {
    // Left empty, so each lookup misses.
    rt::SettingsStore store;
    long long sum = 0;
    for (auto _ : state) sum += store.get_int("tutorial", 1);
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}

void BM_Keys(benchmark::State& state) {
    rt::SettingsStore store;
    for (const auto& k : key_names(20)) store.set_int(k, 1);
    for (auto _ : state) benchmark::DoNotOptimize(store.keys());
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

// Arg: 1 = on a file, 0 = in memory. Wall-clock time: a synced write mostly waits for the disk.
BENCHMARK(BM_SetDistinctKeys)->Arg(1)->Arg(0)->UseRealTime();
BENCHMARK(BM_SetSameKey)->Arg(1)->Arg(0)->UseRealTime();
BENCHMARK(BM_SetAndFlush)->UseRealTime();
BENCHMARK(BM_GetInt)->Arg(1)->Arg(0)->UseRealTime();
BENCHMARK(BM_GetMissingKey);
BENCHMARK(BM_Keys);
