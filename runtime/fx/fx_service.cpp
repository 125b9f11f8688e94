/*
 * Renderers and effects are held as Refs that can go null, so adding or removing sweeps out dead
 * entries and reading filters them. The constructor hooks simulate into the late-update phase.
 * Events go into a capped queue and are numbered, so a reader can resume from a cursor.
 */
#include "runtime/fx/fx_service.hpp"

#include <algorithm>

#include "runtime/fx/mesh_renderer.hpp"
#include "runtime/fx/particle_effect.hpp"

namespace rt {

namespace {

// Also run before an append, which keeps an object listed once; adding it again moves it to the
// end.
template <class T>
void remove_from(std::vector<Ref<T>>& list, T& item) {
    std::erase_if(list, [&](const Ref<T>& r) { return r.get() == &item || !r; });
}

template <class T>
std::vector<T*> live(const std::vector<Ref<T>>& list) {
    std::vector<T*> out;
    out.reserve(list.size());
    for (auto& r : list)
        if (T* p = r.get()) out.push_back(p);
    return out;
}

}  // namespace

FxService::FxService(World& world) {
    // After late_update, so effects start where the frame's movement left their objects.
    world.add_system(Phase::LateUpdate, 50, [this](double dt) { simulate(dt); });
}

void FxService::add_renderer(Renderer& r) {
    remove_from(renderers_, r);
    renderers_.emplace_back(&r);
}
void FxService::remove_renderer(Renderer& r) {
    remove_from(renderers_, r);
}
void FxService::add_effect(ParticleEffect& e) {
    remove_from(effects_, e);
    effects_.emplace_back(&e);
}
void FxService::remove_effect(ParticleEffect& e) {
    remove_from(effects_, e);
}

std::vector<Renderer*> FxService::renderers() const {
    return live(renderers_);
}
std::vector<ParticleEffect*> FxService::effects() const {
    return live(effects_);
}

void FxService::record(std::string object, std::string what) {
    // Numbers keep rising when old events are dropped: after 5000 events the queue holds seq 904
    // to 4999.
    events_.push_back({next_seq_++, std::move(object), std::move(what)});
    while (events_.size() > max_kept_events) events_.pop_front();
}

std::vector<FxEvent> FxService::events_since(std::uint64_t cursor) const {
    std::vector<FxEvent> out;
    for (auto& e : events_)
        if (e.seq >= cursor) out.push_back(e);
    return out;
}

void FxService::simulate(double dt) {
    // effects() returns a separate vector, so a change to effects_ during a step does not disturb
    // this loop.
    for (ParticleEffect* e : effects()) e->simulate(static_cast<float>(dt));
}

}  // namespace rt
