// The effects service: knows every enabled renderer and particle effect (the renderer draws from these
// lists), steps particle simulations once per frame, and keeps a log of effect events for automation.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "runtime/core/ref.hpp"
#include "runtime/core/world.hpp"

namespace rt {

class Renderer;
class ParticleEffect;

struct FxEvent {
    std::uint64_t seq = 0;  // increases by one per event since the world began
    std::string object;     // the effect's object name
    std::string what;       // "play" or "stop"
};

class FxService : public Service {
  public:
    static constexpr std::size_t max_kept_events = 4096;

    explicit FxService(World& world);

    void add_renderer(Renderer& r);
    void remove_renderer(Renderer& r);
    void add_effect(ParticleEffect& e);
    void remove_effect(ParticleEffect& e);
    // Enabled and alive, in enable order. Destroyed ones are skipped even before their on_disable.
    std::vector<Renderer*> renderers() const;
    std::vector<ParticleEffect*> effects() const;

    void record(std::string object, std::string what);
    // Events with seq >= cursor (the oldest may have been dropped); pass back next_cursor() next time.
    std::vector<FxEvent> events_since(std::uint64_t cursor) const;
    std::uint64_t next_cursor() const { return next_seq_; }

  private:
    void simulate(double dt);

    std::vector<Ref<Renderer>> renderers_;
    std::vector<Ref<ParticleEffect>> effects_;
    std::deque<FxEvent> events_;
    std::uint64_t next_seq_ = 0;
};

}  // namespace rt
