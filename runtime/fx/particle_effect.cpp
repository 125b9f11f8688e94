/*
 * Spawns, moves and retires the particles of one effect. play() reseeds the random stream,
 * restarts the emission clock and spawns the burst; simulate() then ages and moves what is alive
 * and spawns the share due for that step. playing_ spans a whole run and emitting_ only its
 * spawning part, so a run that is not looping stays playing until its last particle dies.
 */
#include "runtime/fx/particle_effect.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

#include "runtime/core/object.hpp"
#include "runtime/core/world.hpp"
#include "runtime/fx/fx_service.hpp"

namespace rt {

void ParticleEffect::play() {
    ++play_count_;
    // A fresh, reproducible stream per play: the same object plays the same way in every run.
    random_.reseed(std::hash<std::string>{}(object().name) ^
                   (static_cast<std::uint64_t>(play_count_) * 0x9E3779B97F4A7C15ull));
    playing_ = true;
    emitting_ = true;
    emit_clock_ = 0;
    emit_debt_ = 0;
    emit(burst);
    world().service<FxService>().record(object().name, "play");
}

void ParticleEffect::stop() {
    if (!playing_) return;
    playing_ = false;
    emitting_ = false;
    world().service<FxService>().record(object().name, "stop");
}

void ParticleEffect::emit(int count) {
    const glm::vec3 origin = object().position();
    // At the cap the rest of the count is dropped, not kept for a later step.
    for (int i = 0; i < count && particles_.size() < max_particles; ++i) {
        // Upward and outward: a random direction pulled toward up.
        glm::vec3 dir(random_.range_float(-1, 1), random_.range_float(-1, 1), random_.range_float(-1, 1));
        dir = dir + glm::vec3(0, 1.2f, 0);
        const float len = glm::length(dir);
        dir = len > 1e-4f ? dir / len : glm::vec3(0, 1, 0);
        Particle p;
        p.position = origin;
        p.velocity = dir * speed * random_.range_float(0.6f, 1.0f);
        p.lifetime = std::max(0.01f, lifetime * random_.range_float(0.75f, 1.0f));
        particles_.push_back(p);
    }
}

void ParticleEffect::simulate(float dt) {
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
    }
    // Expired particles go before new ones are spawned, which frees their slots under the cap.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (emitting_) {
        emit_clock_ += dt;
        const bool over = !loop && emit_clock_ >= duration;
        // The last step counts only the time before the end: with duration 1, dt 0.05 and the
        // clock at 1.02, span is 0.03.
        const float span = over ? std::max(0.0f, dt - (emit_clock_ - duration)) : dt;
        // Fractions carry over: rate 10 at dt 0.016 adds 0.16 a step, so the seventh step spawns
        // the first particle.
        emit_debt_ += rate * span;
        const int whole = static_cast<int>(emit_debt_);
        emit_debt_ -= static_cast<float>(whole);
        emit(whole);
        if (over) emitting_ = false;
    }
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

float ParticleEffect::particle_size(const Particle& p) const {
    const float t = p.progress();
    // Full growth is reached at a sixth of the life, then the size eases down to 0.7 of `size` at
    // death.
    return size * std::min(1.0f, t * 6.0f) * (1.0f - 0.3f * t);
}

Color ParticleEffect::particle_color(const Particle& p) const {
    const float t = p.progress();
    Color c = color;
    // Opaque up to 0.6 of the life, then linear to zero: at 0.8 half the alpha is left.
    c.a *= t < 0.6f ? 1.0f : std::max(0.0f, 1.0f - (t - 0.6f) / 0.4f);
    return c;
}

void ParticleEffect::on_enable() {
    world().service<FxService>().add_effect(*this);
    if (play_on_awake) play();
}

void ParticleEffect::on_disable() {
    particles_.clear();
    playing_ = emitting_ = false;
    world().service<FxService>().remove_effect(*this);
}

}  // namespace rt
