// Cost of one physics step against the number of moving bodies (100 to 1000) among 200 trigger volumes,
// with every trigger callback delivered. The cost should grow close to linearly with the body count.
#include <benchmark/benchmark.h>

#include <vector>

#include "runtime/core/world.hpp"
#include "runtime/physics/collider.hpp"
#include "runtime/physics/physics_world.hpp"

namespace {

constexpr float kArea = 80.0f;  // bodies and volumes share an 80 m square

class CountsReports : public rt::Component {
  public:
    void on_trigger_enter(rt::Collider&) override { ++reports; }
    void on_trigger_stay(rt::Collider&) override { ++reports; }
    void on_trigger_exit(rt::Collider&) override { ++reports; }
    static inline long long reports = 0;
};

struct Scene {
    rt::World world;
    std::vector<rt::Rigidbody*> bodies;

    explicit Scene(int body_count) {
        // 200 volumes on a 20 x 10 grid.
        for (int i = 0; i < 200; ++i) {
            rt::Object& o = world.create_object("Zone");
            o.set_position({(static_cast<float>(i % 20) + 0.5f) * kArea / 20.0f - kArea / 2, 0,
                            (static_cast<float>(i / 20) + 0.5f) * kArea / 10.0f - kArea / 2});
            o.add_component<CountsReports>();
            auto& box = o.add_component<rt::BoxCollider>();
            box.size = {2, 1, 2};
            box.is_trigger = true;
        }
        // Customers (kinematic) and a few pushed bodies, each heading its own way.
        for (int i = 0; i < body_count; ++i) {
            rt::Object& o = world.create_object("Walker");
            o.set_position({world.random().range_float(-kArea / 2, kArea / 2), 0,
                            world.random().range_float(-kArea / 2, kArea / 2)});
            o.add_component<CountsReports>();
            o.add_component<rt::CapsuleCollider>().radius = 0.3f;
            auto& rb = o.add_component<rt::Rigidbody>();
            rb.is_kinematic = i % 10 != 0;
            rb.velocity = {world.random().range_float(-2.0f, 2.0f), 0,
                           world.random().range_float(-2.0f, 2.0f)};
            bodies.push_back(&rb);
        }
        world.step_frame(rt::Time::fixed_step);
    }

    // Bodies turn back at the edges, as game code steering them would.
    void steer() {
        for (auto* rb : bodies) {
            const glm::vec3 p = rb->object().position();
            if ((p.x < -kArea / 2 && rb->velocity.x < 0) || (p.x > kArea / 2 && rb->velocity.x > 0))
                rb->velocity.x = -rb->velocity.x;
            if ((p.z < -kArea / 2 && rb->velocity.z < 0) || (p.z > kArea / 2 && rb->velocity.z > 0))
                rb->velocity.z = -rb->velocity.z;
        }
    }
};

void BM_PhysicsStep(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Scene scene(n);
    CountsReports::reports = 0;
    for (auto _ : state) {
        scene.steer();
        scene.world.step_frame(rt::Time::fixed_step);  // one frame of exactly one physics step
    }
    state.SetComplexityN(n);
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["reports_per_step"] =
        static_cast<double>(CountsReports::reports) / static_cast<double>(state.iterations());
    state.counters["ns_per_body"] =
        benchmark::Counter(static_cast<double>(state.iterations() * n),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PhysicsStep)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
