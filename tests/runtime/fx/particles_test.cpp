// Particle effects: plays counted and logged, bursts and emission over time, stopping, reproducibility.
#include <gtest/gtest.h>

#include "runtime/fx/fx_registration.hpp"
#include "runtime/fx/fx_service.hpp"
#include "runtime/fx/particle_effect.hpp"
#include "runtime/fx/post_process.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

// Loads a scene with one effect component, plays it and steps frames to compare particle counts,
// states and logged events with the numbers in the content. SetUp registers the effect types and
// names the build scene first, because load() writes that scene and opens it by index 0. Frames
// last a sixtieth of a second, so the frame counts below stand for simulated time.
class Particles : public testing_support::WorldTest {
  protected:
    void SetUp() override {
        rt::register_fx_types(rt::registry());
        world->set_build_scenes({"main"});
    }
    // The fields are pasted in as JSON members after a comma, so at least one is needed. The
    // component is looked up again after each load, since every call builds the scene anew.
    rt::ParticleEffect& load(const std::string& fields, const char* name = "Sparkle") {
        write_content("scenes/main",
                      std::string(R"({"objects": [{"name": ")") + name +
                          R"(", "position": [1, 2, 3], "components": [{"type": "ParticleEffect", )" + fields +
                          "}]}]}");
        world->load_scene(0);
        return *world->find(name)->get_component<rt::ParticleEffect>();
    }
};

TEST_F(Particles, PlayEmitsTheBurstAtTheObjectAndIsCountedAndLogged) {
    auto& fx = world->service<rt::FxService>();
    // Taken before any play, so that events_since returns just the events this test causes.
    const auto cursor = fx.next_cursor();
    auto& e = load(R"("burst": 12, "lifetime": 0.5, "duration": 0.2, "speed": 1)");
    EXPECT_FALSE(e.is_playing()) << "not played on awake unless asked";
    e.play();
    EXPECT_TRUE(e.is_playing());
    ASSERT_EQ(e.particles().size(), 12u);
    EXPECT_EQ(e.particles()[0].position, glm::vec3(1, 2, 3));
    e.play();
    EXPECT_EQ(e.play_count(), 2);
    auto events = fx.events_since(cursor);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].object, "Sparkle");
    EXPECT_EQ(events[0].what, "play");
    EXPECT_TRUE(fx.events_since(fx.next_cursor()).empty());

    // Both times run side by side from the play: 40 frames are about 0.67 s, past the burst's 0.5
    // s lifetime and the 0.2 s duration.
    frames(40);  // duration and lifetime both run out
    EXPECT_TRUE(e.particles().empty());
    EXPECT_FALSE(e.is_playing());
}

TEST_F(Particles, EmissionFollowsRateForDurationThenEnds) {
    auto& e = load(R"("burst": 0, "rate": 60, "duration": 0.5, "lifetime": 10)");
    e.play();
    frames(60);  // one second: emission stopped after half of it
    // 60 a second for 0.5 s makes 30, and a lifetime of 10 s means none has died yet. The
    // tolerance allows one particle more or less at the frame edges.
    EXPECT_NEAR(static_cast<double>(e.particles().size()), 30.0, 1.0);
    EXPECT_FALSE(e.is_emitting());
    EXPECT_TRUE(e.is_playing()) << "particles still in flight";
}

TEST_F(Particles, LoopingEffectsEmitUntilStopped) {
    auto& e = load(
        R"("burst": 0, "rate": 10, "duration": 0.2, "lifetime": 0.3, "loop": true, "play_on_awake": true)");
    EXPECT_EQ(e.play_count(), 1);
    // Two seconds are ten times the duration, so emission still running here can come only from
    // the loop.
    frames(120);
    EXPECT_TRUE(e.is_emitting());
    EXPECT_FALSE(e.particles().empty());
    e.stop();
    EXPECT_FALSE(e.is_playing());
    // Half a second outlasts the 0.3 s lifetime, so particles already in flight at the stop have
    // time to die.
    frames(30);
    EXPECT_TRUE(e.particles().empty());
}

TEST_F(Particles, GravityPullsParticlesDown) {
    auto& e = load(R"("burst": 20, "speed": 1, "gravity": 30, "lifetime": 2)");
    e.play();
    frames(30);
    // In half a second gravity pulls down 0.5 * 30 * 0.25 = 3.75, while a speed of 1 lifts by 0.5
    // at most. Even a particle shot straight up ends below its starting height of 2.
    for (auto& p : e.particles()) EXPECT_LT(p.position.y, 2.0f);
}

TEST_F(Particles, DeactivationClearsTheEffectAndActivationReplaysOnAwake) {
    auto& e = load(R"("burst": 5, "lifetime": 5, "play_on_awake": true)");
    EXPECT_EQ(e.particles().size(), 5u);
    e.object().set_active(false);
    EXPECT_TRUE(e.particles().empty());
    EXPECT_FALSE(e.is_playing());
    // An inactive effect also leaves the service's list, without a frame in between.
    EXPECT_TRUE(world->service<rt::FxService>().effects().empty());
    e.object().set_active(true);
    EXPECT_EQ(e.play_count(), 2);
}

TEST_F(Particles, TheSameRunGivesTheSameParticles) {
    // Reloads the scene on each call, so every run starts with a new component and the positions
    // can be compared exactly.
    auto run = [&] {
        auto& e = load(R"("burst": 8, "rate": 20, "duration": 1, "speed": 3, "gravity": 2)");
        e.play();
        frames(20);
        std::vector<glm::vec3> out;
        for (auto& p : e.particles()) out.push_back(p.position);
        return out;
    };
    const auto first = run();
    const auto second = run();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, second);
    // Draws a number to move the world's random stream on; an effect that used this stream would
    // give other positions in the next run.
    world->random().range_int(0, 100);
    EXPECT_EQ(run(), first) << "the game's random stream does not change effects";
}

TEST_F(Particles, PostProcessProfileHoldsOnlyTheEffectsSetInContent) {
    write_content("scenes/main", R"({"objects": [
        {"name": "Cam", "components": [{"type": "PostProcessVolume", "vignette_intensity": 0.3}]}]})");
    world->load_scene(0);
    auto& profile = world->find("Cam")->get_component<rt::PostProcessVolume>()->profile();
    ASSERT_TRUE(profile.vignette);
    EXPECT_FLOAT_EQ(profile.vignette->intensity, 0.3f);
    // The setters return whether the profile holds that effect, and a refused call must not create
    // it.
    EXPECT_TRUE(profile.set_vignette_intensity(0.6f));
    EXPECT_FLOAT_EQ(profile.vignette->intensity, 0.6f);
    EXPECT_FALSE(profile.set_focus_distance(4)) << "no depth of field in this profile";
    EXPECT_FALSE(profile.depth_of_field);
}

}  // namespace
