#include "runtime/routines/scheduler.hpp"

#include <algorithm>

#include "runtime/core/world.hpp"
#include "runtime/reflect/registry.hpp"

namespace rt {

namespace {
constexpr double kTimeEpsilon = 1e-6;  // frame times are summed in floating point
}

Scheduler::~Scheduler() {
    clear();
}

void Scheduler::clear() {
    for (auto& e : entries_)
        if (e && e->handle && !e->running) {
            e->handle.destroy();
            e->handle = {};
        }
    entries_.clear();
    invokes_.clear();
    frame_callbacks_.clear();
}

std::uint64_t Scheduler::start(Component& owner, Routine routine) {
    if (!routine) return 0;
    // Routines stop when their object is deactivated, so an inactive object runs none: one started on it
    // (by a delayed call, which runs while inactive, or on an object never yet active) is refused, not kept
    // for the next activation, which would run stale work long after the call that asked for it. The
    // routine's frame is dropped without running any of it. A disabled component on an active object
    // still starts routines, as disabling leaves running ones alone.
    if (!owner.object().active_in_hierarchy()) return 0;
    auto e = std::make_unique<Entry>();
    e->id = next_id_++;
    e->owner = &owner;
    e->owner_life = owner.life();
    e->handle = routine.release();
    Entry& ref = *e;
    entries_.push_back(std::move(e));
    // A routine runs until its first wait inside the call that starts it.
    resume(ref);
    return ref.id;
}

void Scheduler::resume(Entry& e) {
    if (e.stopped || !e.handle) return;
    e.wait = {};
    e.running = true;
    {
        World::RunningAs running(world_, e.owner);
        e.handle.resume();
    }
    e.running = false;
    auto& promise = e.handle.promise();
    if (promise.error) {
        auto error = promise.error;
        promise.error = nullptr;
        if (e.owner_life->alive) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& ex) {
                world_.report_error(*e.owner, "routine", ex.what());
            }
        }
        e.stopped = true;
    }
    if (e.stopped || e.handle.done()) {
        finish(e);
        return;
    }
    const Time& t = world_.time();
    e.wait = promise.wait;
    e.suspended_frame = t.frame;
    if (e.wait.kind == WaitKind::Seconds) e.due = t.time + e.wait.seconds;
    if (e.wait.kind == WaitKind::Realtime)
        e.real_due = world_.wall_clock().now() +
                     std::chrono::duration_cast<WallClock::clock::duration>(
                         std::chrono::duration<double>(e.wait.seconds));
}

void Scheduler::finish(Entry& e) {
    e.stopped = true;
    if (e.handle && !e.running) {
        e.handle.destroy();
        e.handle = {};
    }
}

void Scheduler::stop(std::uint64_t id) {
    for (auto& e : entries_)
        if (e && e->id == id) finish(*e);
}

void Scheduler::stop_all(const Component& owner) {
    for (auto& e : entries_)
        if (e && e->owner == &owner) finish(*e);
}

void Scheduler::stop_for_object(const Object& object) {
    for (auto& e : entries_)
        if (e && !e->stopped && (!e->owner_life->alive || &e->owner->object() == &object)) finish(*e);
}

bool Scheduler::running(std::uint64_t id) const {
    for (auto& e : entries_)
        if (e && e->id == id) return !e->stopped;
    return false;
}

std::size_t Scheduler::routine_count() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](auto& e) { return e && !e->stopped; }));
}

void Scheduler::invoke(Component& owner, std::string method, double seconds) {
    const TypeInfo* info = owner.type_info();
    if (!info || !info->find_method(method))
        throw std::runtime_error("no method '" + method + "' registered on " + owner.type_name() +
                                 " (object '" + owner.object().name + "')");
    invokes_.push_back({&owner, owner.life(), std::move(method), world_.time().time + seconds,
                        world_.time().frame, invoke_seq_++});
}

void Scheduler::cancel_invoke(const Component& owner, std::string_view method) {
    for (auto& inv : invokes_)
        if (inv.owner == &owner && (method.empty() || inv.method == method)) inv.cancelled = true;
}

bool Scheduler::is_invoking(const Component& owner, std::string_view method) const {
    for (auto& inv : invokes_)
        if (!inv.cancelled && inv.owner_life->alive && inv.owner == &owner &&
            (method.empty() || inv.method == method))
            return true;
    return false;
}

void Scheduler::at_end_of_frame(std::int64_t frame, Component& owner, std::function<void()> fn) {
    frame_callbacks_.push_back({frame, &owner, owner.life(), std::move(fn)});
}

template <class Due>
void Scheduler::resume_waiting(Due due) {
    // Routines started while these run wait for a later phase: only those present now are looked at.
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Entry* e = entries_[i].get();
        if (!e || e->stopped || e->running) continue;
        if (!e->owner_life->alive) {
            finish(*e);
            continue;
        }
        if (due(*e)) resume(*e);
    }
}

void Scheduler::run_due() {
    const Time& t = world_.time();
    const auto now_real = world_.wall_clock().now();
    resume_waiting([&](const Entry& e) {
        if (e.suspended_frame >= t.frame) return false;
        switch (e.wait.kind) {
            case WaitKind::Seconds:
                return t.time + kTimeEpsilon >= e.due;
            case WaitKind::NextFrame:
                return true;
            case WaitKind::Realtime:
                return now_real >= e.real_due;
            default:
                return false;
        }
    });

    // Delayed calls in order of their due time, then of scheduling.
    std::vector<std::size_t> ready;
    for (std::size_t i = 0; i < invokes_.size(); ++i) {
        const Invoke& inv = invokes_[i];
        if (!inv.cancelled && inv.frame < t.frame && t.time + kTimeEpsilon >= inv.due) ready.push_back(i);
    }
    std::sort(ready.begin(), ready.end(), [&](std::size_t a, std::size_t b) {
        return invokes_[a].due != invokes_[b].due ? invokes_[a].due < invokes_[b].due
                                                  : invokes_[a].seq < invokes_[b].seq;
    });
    std::vector<Invoke> batch;
    for (std::size_t i : ready) {
        batch.push_back(invokes_[i]);
        invokes_[i].cancelled = true;
    }
    std::erase_if(invokes_, [](const Invoke& inv) { return inv.cancelled || !inv.owner_life->alive; });
    for (auto& inv : batch) {
        if (!inv.owner_life->alive) continue;
        const MethodFn* fn = inv.owner->type_info()->find_method(inv.method);
        world_.guarded(*inv.owner, inv.method.c_str(), [&] { (*fn)(*inv.owner); });
    }
    compact();
}

void Scheduler::run_end_of_frame() {
    const std::int64_t frame = world_.time().frame;
    resume_waiting([](const Entry& e) { return e.wait.kind == WaitKind::EndOfFrame; });
    // Callbacks added while running wait for their own frame end.
    std::vector<FrameCallback> due;
    std::vector<FrameCallback> later;
    for (auto& cb : frame_callbacks_) (cb.frame <= frame ? due : later).push_back(std::move(cb));
    frame_callbacks_ = std::move(later);
    for (auto& cb : due) {
        if (!cb.owner_life->alive) continue;
        // Caught here like every other callback, so the frame still ends (destruction, scene loads).
        world_.guarded(*cb.owner, "end-of-frame callback", cb.fn);
    }
    compact();
}

void Scheduler::compact() {
    std::erase_if(entries_, [](auto& e) { return !e || (e->stopped && !e->running && !e->handle); });
}

}  // namespace rt
