// Cost of one physics step against the number of moving bodies (100 to 1000) among 200 trigger volumes,
// with every trigger callback delivered. The cost should grow close to linearly with the body count.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include <box2d/box2d.h>

#include "bench/goal_report.hpp"
#include "runtime/core/world.hpp"
#include "runtime/physics/box2d_shapes.hpp"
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
            box.set_size({2, 1, 2});
            box.set_trigger(true);
        }
        // Customers (kinematic) and a few pushed bodies, each heading its own way.
        for (int i = 0; i < body_count; ++i) {
            rt::Object& o = world.create_object("Walker");
            o.set_position({world.random().range_float(-kArea / 2, kArea / 2), 0,
                            world.random().range_float(-kArea / 2, kArea / 2)});
            o.add_component<CountsReports>();
            o.add_component<rt::CapsuleCollider>().set_radius(0.3f);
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

// The same volumes and bodies straight on Box2D: its step, then the overlap queries a trigger report needs
// (around every body's fixture, tested exactly, sorted), with nothing told to anyone.
struct BareScene {
    b2World world{b2Vec2(0, 0)};
    rt::SolidContactFilter filter;
    std::vector<b2Body*> bodies;
    std::vector<std::pair<const b2Fixture*, const b2Fixture*>> pairs;

    explicit BareScene(int body_count) {
        world.SetContactFilter(&filter);
        world.SetAllowSleeping(false);
        b2BodyDef ground_def;
        b2Body* ground = world.CreateBody(&ground_def);
        for (int i = 0; i < 200; ++i) {
            b2PolygonShape box;
            box.SetAsBox(1, 1,
                         b2Vec2((static_cast<float>(i % 20) + 0.5f) * kArea / 20.0f - kArea / 2,
                                (static_cast<float>(i / 20) + 0.5f) * kArea / 10.0f - kArea / 2),
                         0);
            b2FixtureDef def;
            def.shape = &box;
            def.isSensor = true;
            ground->CreateFixture(&def);
        }
        rt::World numbers;  // the same random positions and velocities as the game's scene
        for (int i = 0; i < body_count; ++i) {
            b2BodyDef def;
            def.type = i % 10 != 0 ? b2_kinematicBody : b2_dynamicBody;
            const float x = numbers.random().range_float(-kArea / 2, kArea / 2);
            const float z = numbers.random().range_float(-kArea / 2, kArea / 2);
            def.position.Set(x, z);
            def.fixedRotation = true;
            def.gravityScale = 0;
            b2Body* body = world.CreateBody(&def);
            b2CircleShape circle;
            circle.m_radius = 0.3f;
            b2FixtureDef fd;
            fd.shape = &circle;
            fd.density = 1;
            fd.friction = 0;
            body->CreateFixture(&fd);
            const float vx = numbers.random().range_float(-2.0f, 2.0f);
            const float vz = numbers.random().range_float(-2.0f, 2.0f);
            body->SetLinearVelocity(b2Vec2(vx, vz));
            bodies.push_back(body);
        }
    }

    void step() {
        for (b2Body* b : bodies) {
            const b2Vec2 p = b->GetPosition();
            b2Vec2 v = b->GetLinearVelocity();
            if ((p.x < -kArea / 2 && v.x < 0) || (p.x > kArea / 2 && v.x > 0)) v.x = -v.x;
            if ((p.y < -kArea / 2 && v.y < 0) || (p.y > kArea / 2 && v.y > 0)) v.y = -v.y;
            b->SetLinearVelocity(v);
        }
        world.Step(rt::Time::fixed_step, 8, 3);
        struct Query : b2QueryCallback {
            const b2Fixture* self = nullptr;
            std::vector<std::pair<const b2Fixture*, const b2Fixture*>>* out = nullptr;
            bool ReportFixture(b2Fixture* f) override {
                if (f->GetBody() == self->GetBody() || (!f->IsSensor() && !self->IsSensor())) return true;
                if (b2TestOverlap(self->GetShape(), 0, f->GetShape(), 0, self->GetBody()->GetTransform(),
                                  f->GetBody()->GetTransform()))
                    out->push_back({self, f});
                return true;
            }
        } query;
        pairs.clear();
        query.out = &pairs;
        for (b2Body* b : bodies)
            for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
                query.self = f;
                world.QueryAABB(&query, f->GetAABB(0));
            }
        std::sort(pairs.begin(), pairs.end());
        benchmark::DoNotOptimize(pairs.data());
    }
};

// One physics step through the runtime (with its frame and every callback) against bare Box2D doing the
// same, measured in turns within one run: blocks of 100 steps each, both warm (the other's block ran in
// between, so the first steps of each block meet the caches as the other left them).
void BM_PhysicsStepAgainstBareBox2d(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Scene scene(n);
    BareScene bare(n);
    using Clock = std::chrono::steady_clock;
    double ours = 0, theirs = 0;
    std::vector<double> ratios;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < 100; ++i) {
            scene.steer();
            scene.world.step_frame(rt::Time::fixed_step);
        }
        auto t1 = Clock::now();
        for (int i = 0; i < 100; ++i) bare.step();
        auto t2 = Clock::now();
        const double a = std::chrono::duration<double, std::micro>(t1 - t0).count();
        const double b = std::chrono::duration<double, std::micro>(t2 - t1).count();
        ours += a;
        theirs += b;
        ratios.push_back(b > 0 ? a / b : 0);
    }
    const double steps = 100.0 * static_cast<double>(state.iterations());
    state.counters["us_per_step"] = ours / steps;
    state.counters["bare_us_per_step"] = theirs / steps;
    bench_support::report(state, {"physics step, " + std::to_string(n) +
                                      " bodies among 200 volumes, against bare Box2D + queries",
                                  "x", "ratio", ratios, bench_support::Goal::AtMost, 1.3, ""});
}
BENCHMARK(BM_PhysicsStepAgainstBareBox2d)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
