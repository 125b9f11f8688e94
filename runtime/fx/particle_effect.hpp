// Particle effects played on demand. A play emits `burst` particles at once and then `rate` per second
// for `duration` seconds (for ever while `loop`). Particles start at the object's position, fly upward
// and outward at `speed`, fall with `gravity` (m/s^2, downward), grow from nothing to `size` and fade
// out over `lifetime`. They live in world space, so an effect on a walking customer leaves its trail.
// Simulation is seeded per effect, so a run is the same with or without a renderer.
//
// Content: "ParticleEffect" {burst, rate, duration, lifetime, speed, size, color, gravity, play_on_awake,
// loop}
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "runtime/core/color.hpp"
#include "runtime/core/component.hpp"
#include "runtime/core/random.hpp"

namespace rt {

struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    float age = 0;
    float lifetime = 1;
    // 0 at birth, 1 at death.
    float progress() const { return lifetime > 0 ? age / lifetime : 1.0f; }
};

class ParticleEffect : public Component {
  public:
    static constexpr std::size_t max_particles = 512;

    int burst = 10;
    float rate = 0;
    float duration = 1;
    float lifetime = 1;
    float speed = 2;
    float size = 0.2f;
    Color color = Color::white();
    float gravity = 0;
    bool play_on_awake = false;
    bool loop = false;

    void play();
    // Stops emitting; particles in flight live out their lifetime.
    void stop();
    // From play() until stop(), or until a non-looping play has emitted everything and its particles died.
    bool is_playing() const { return playing_; }
    bool is_emitting() const { return emitting_; }
    int play_count() const { return play_count_; }

    const std::vector<Particle>& particles() const { return particles_; }
    // Size and colour of a particle now (it grows in quickly and fades out).
    float particle_size(const Particle& p) const;
    Color particle_color(const Particle& p) const;

    // Advances the simulation; called by the FxService once per frame.
    void simulate(float dt);

    void on_enable() override;
    void on_disable() override;

  private:
    void emit(int count);

    std::vector<Particle> particles_;
    Random random_;
    bool playing_ = false;
    bool emitting_ = false;
    float emit_clock_ = 0;
    float emit_debt_ = 0;
    int play_count_ = 0;
};

}  // namespace rt
