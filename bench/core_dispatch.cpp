// Per-frame cost of the frame loop against a plain loop of virtual calls over the same components, and
// the load time of a 1000-object scene.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "runtime/content/resources.hpp"
#include "runtime/core/world.hpp"
#include "runtime/reflect/registry.hpp"

namespace {

class Empty : public rt::Component {
public:
    void update() override { benchmark::ClobberMemory(); }
};

void BM_WorldFrameDispatch(benchmark::State& state) {
    rt::World world;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) world.create_object("o").add_component<Empty>();
    world.step_frame(0.001);  // start them all
    for (auto _ : state) world.step_frame(0.001);  // 1 ms frames: no physics step
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_WorldFrameDispatch)->Arg(1000);

void BM_PlainVirtualLoop(benchmark::State& state) {
    rt::World world;
    const int n = static_cast<int>(state.range(0));
    std::vector<rt::Component*> list;
    for (int i = 0; i < n; ++i) list.push_back(&world.create_object("o").add_component<Empty>());
    for (auto _ : state)
        for (auto* c : list) c->update();
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PlainVirtualLoop)->Arg(1000);

void BM_LoadThousandObjectScene(benchmark::State& state) {
    rt::registry().add<Empty>("BenchEmpty");
    const auto dir = std::filesystem::temp_directory_path() / "gymfloor-bench-load";
    std::filesystem::create_directories(dir / "scenes");
    {
        std::ofstream out(dir / "scenes/big.json");
        out << "{\"objects\": [";
        for (int i = 0; i < 1000; ++i)
            out << (i ? "," : "") << "{\"name\": \"o" << i << "\", \"position\": [" << i << ", 0, 1], "
                << "\"components\": [{\"type\": \"BenchEmpty\"}]}";
        out << "]}";
    }
    for (auto _ : state) {
        rt::World world;
        world.resources().set_root(dir);
        world.set_build_scenes({"big"});
        world.load_scene(0);
        benchmark::DoNotOptimize(world.roots().size());
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadThousandObjectScene)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {
// The frame's fixed cost with nothing in it, to read the dispatch figures against.
void BM_EmptyWorldFrame(benchmark::State& state) {
    rt::World world;
    for (auto _ : state) world.step_frame(0.001);
}
BENCHMARK(BM_EmptyWorldFrame);
}  // namespace
