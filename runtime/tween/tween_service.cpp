/*
 * Creates tweens and plays them once per frame. Creation fills a slot and returns a handle of slot
 * and generation; update walks order_, moves each top-level clock and sends the time past the
 * delay through advance_guarded to advance_to, which writes a value or renders a sequence's
 * children. Callbacks may start or kill tweens in the middle of this, so loops go by index up to a
 * size taken beforehand, and states are checked again after calls. Finished records keep their
 * slots until compact releases them at the end of update, and the raised generation then makes old
 * handles miss.
 */
#include "runtime/tween/tween_service.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <string>

#include <glm/gtc/quaternion.hpp>

namespace rt {

namespace {

constexpr double forever = std::numeric_limits<double>::infinity();

double cycle_length(const TweenData& t) {
    return t.kind == TweenKind::Sequence ? t.extra_->timeline : t.duration;
}

// Endless loops inside a sequence count as one cycle.
int cycles(const TweenData& t) {
    // A nested endless tween must count as one cycle here because Sequence::add reserved one cycle
    // for it.
    return t.loops < 0 ? (t.nested ? 1 : -1) : t.loops;
}

double total_length(const TweenData& t) {
    const int n = cycles(t);
    return n < 0 ? forever : cycle_length(t) * n;
}

// An endless tween does not reach an end, even with zero length. With a finite count, zero length
// counts as ended at once, so such a tween jumps to its end on its first step.
bool reached_end(const TweenData& t, double position) {
    const int n = cycles(t);
    return n > 0 && (cycle_length(t) <= 0 || position >= total_length(t));
}

// Which cycle `position` falls in and how far into it (0..1, already reversed for backward yoyo cycles).
struct CyclePoint {
    long long cycle;
    double fraction;
};

// With a length of 2 and 3 loops, position 2.5 lies in cycle 1 at fraction 0.25, which a yoyo
// turns into 0.75.
CyclePoint locate(const TweenData& t, double position) {
    const double len = cycle_length(t);
    const int n = cycles(t);
    CyclePoint p{0, 1.0};
    // The exact end belongs to the last cycle at fraction 1; dividing would give the start of a
    // cycle that does not exist. With length 2 and 3 loops, position 6 gives cycle 2, not 3. This
    // branch also avoids dividing by a zero length.
    if (len <= 0 || reached_end(t, position)) {
        p.cycle = std::max(n, 1) - 1;
    } else {
        p.cycle = static_cast<long long>(std::floor(position / len));
        p.fraction = (position - static_cast<double>(p.cycle) * len) / len;
    }
    if (t.loop_type == LoopType::Yoyo && p.cycle % 2 == 1) p.fraction = 1.0 - p.fraction;
    return p;
}

// An angle such as 359.9995 is zero with rounding noise. Left alone, a Beyond360 turn from it to 0
// would spin almost a full circle.
float snap_degrees(float d) {
    if (d > 360.0f - 1e-3f) d -= 360.0f;
    return std::fabs(d) < 1e-3f ? 0.0f : d;
}

glm::vec3 snap_euler(glm::vec3 e) {
    return {snap_degrees(e.x), snap_degrees(e.y), snap_degrees(e.z)};
}

// Builds a rotation whose local z axis points along direction, with y as near to up as possible.
// The fallback is returned when direction has no length or runs parallel to up, since no x axis
// can be derived then.
glm::quat look_rotation(glm::vec3 direction, glm::vec3 up, glm::quat fallback) {
    if (glm::length(direction) < 1e-6f) return fallback;
    const glm::vec3 z = glm::normalize(direction);
    glm::vec3 x = glm::cross(up, z);
    if (glm::length(x) < 1e-6f) return fallback;
    x = glm::normalize(x);
    return glm::quat_cast(glm::mat3(x, glm::cross(z, x), z));
}

}  // namespace

TweenService::TweenService(World& world) : world_(world) {
    // The system holds this pointer, so the service must stay at one address and outlive the calls
    // to it.
    world.add_system(Phase::Tween, 0, [this](double dt) { update(dt); });
}

TweenService::~TweenService() = default;

// ---------------------------------------------------------------- creation

std::uint32_t TweenService::allocate() {
    std::uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    TweenData& t = slots_[slot];
    // The generation survives the reset; otherwise a handle from the slot's earlier use could
    // match the new tween.
    const std::uint32_t generation = t.generation;
    t = TweenData{};
    t.generation = generation;
    t.in_use = true;
    if (Component* starter = world_.running_component()) {
        t.starter = starter;
        t.starter_life = starter->life();
    }
    // Appending puts a tween started during update behind the part being walked, so its first step
    // comes in the next frame.
    order_.push_back(slot);
    return slot;
}

TweenData* TweenService::find(std::uint32_t slot, std::uint32_t generation) {
    if (slot >= slots_.size()) return nullptr;
    TweenData& t = slots_[slot];
    return t.in_use && t.generation == generation ? &t : nullptr;
}

// Stores the target and the end value only; the start is read in begin, when the first cycle
// starts. A negative duration becomes 0.
Tween TweenService::make_object_tween(Object& target, Channel channel, glm::vec4 to, double duration) {
    const std::uint32_t slot = allocate();
    TweenData& t = at(slot);
    t.channel = channel;
    t.object = &target;
    t.target_life = target.life();
    t.target = &target;
    t.end = to;
    t.duration = std::max(0.0, duration);
    return Tween(this, slot, t.generation);
}

Tween TweenService::move(Object& target, glm::vec3 to, double duration) {
    return make_object_tween(target, Channel::Position, glm::vec4(to, 0), duration);
}

Tween TweenService::move_local(Object& target, glm::vec3 to, double duration) {
    return make_object_tween(target, Channel::LocalPosition, glm::vec4(to, 0), duration);
}

Tween TweenService::move_local_axis(Object& target, Axis axis, float to, double duration) {
    const Channel channel = axis == Axis::X   ? Channel::LocalAxisX
                            : axis == Axis::Y ? Channel::LocalAxisY
                                              : Channel::LocalAxisZ;
    // Single-axis tweens carry their number in x whichever axis they move; apply puts it in the
    // right place.
    return make_object_tween(target, channel, glm::vec4(to, 0, 0, 0), duration);
}

Tween TweenService::scale(Object& target, glm::vec3 to, double duration) {
    return make_object_tween(target, Channel::LocalScale, glm::vec4(to, 0), duration);
}

Tween TweenService::rotate(Object& target, glm::vec3 euler, double duration, RotateMode mode) {
    Tween tw = make_object_tween(target, Channel::Rotation, glm::vec4(euler, 0), duration);
    TweenData& t = at(tw.slot_);
    t.rotate_mode = mode;
    // Both forms of the end are kept: Shortest blends quaternions, Beyond360 the Euler angles in
    // end.
    t.q_end = quat_from_euler(euler);
    return tw;
}

Tween TweenService::rotate_local(Object& target, glm::vec3 euler, double duration, RotateMode mode) {
    Tween tw = rotate(target, euler, duration, mode);
    // The channel can still be changed because nothing reads it before the first step.
    at(tw.slot_).channel = Channel::LocalRotation;
    return tw;
}

Tween TweenService::look_at(Object& target, glm::vec3 point, double duration, glm::vec3 up) {
    Tween tw = make_object_tween(target, Channel::LookAt, glm::vec4(point, 0), duration);
    at(tw.slot_).up = up;
    return tw;
}

Tween TweenService::make_custom(const Lifetime* owner, std::function<glm::vec4()> get,
                                std::function<void(const glm::vec4&)> set, glm::vec4 to, double duration) {
    const std::uint32_t slot = allocate();
    TweenData& t = at(slot);
    t.channel = Channel::Custom;
    // Without an owner the token stays empty, which targets_alive takes as alive, so the tween
    // runs until it ends or is killed.
    if (owner) {
        t.target_life = owner->life();
        t.target = owner;
    }
    t.extra().get = std::move(get);
    t.extra().set = std::move(set);
    t.end = to;
    t.duration = std::max(0.0, duration);
    return Tween(this, slot, t.generation);
}

Tween TweenService::to(const Lifetime* owner, std::function<float()> get, std::function<void(float)> set,
                       float to, double duration) {
    return make_custom(
        owner, [get = std::move(get)] { return glm::vec4(get(), 0, 0, 0); },
        [set = std::move(set)](const glm::vec4& v) { set(v.x); }, glm::vec4(to, 0, 0, 0), duration);
}

Tween TweenService::to(const Lifetime* owner, std::function<glm::vec2()> get,
                       std::function<void(glm::vec2)> set, glm::vec2 to, double duration) {
    return make_custom(
        owner, [get = std::move(get)] { return glm::vec4(get(), 0, 0); },
        [set = std::move(set)](const glm::vec4& v) { set(glm::vec2(v)); }, glm::vec4(to, 0, 0), duration);
}

Tween TweenService::to(const Lifetime* owner, std::function<glm::vec3()> get,
                       std::function<void(glm::vec3)> set, glm::vec3 to, double duration) {
    return make_custom(
        owner, [get = std::move(get)] { return glm::vec4(get(), 0); },
        [set = std::move(set)](const glm::vec4& v) { set(glm::vec3(v)); }, glm::vec4(to, 0), duration);
}

Tween TweenService::to(const Lifetime* owner, std::function<Color()> get, std::function<void(Color)> set,
                       Color to, double duration) {
    return make_custom(
        owner,
        [get = std::move(get)] {
            const Color c = get();
            return glm::vec4(c.r, c.g, c.b, c.a);
        },
        [set = std::move(set)](const glm::vec4& v) {
            set(Color{v.r, v.g, v.b, v.a});
        },
        glm::vec4(to.r, to.g, to.b, to.a), duration);
}

Tween TweenService::value(const Lifetime* owner, float from, float to, double duration,
                          std::function<void(float)> on_value) {
    Tween tw = make_custom(
        owner, nullptr, [fn = std::move(on_value)](const glm::vec4& v) { fn(v.x); }, glm::vec4(to, 0, 0, 0),
        duration);
    TweenData& t = at(tw.slot_);
    t.start = glm::vec4(from, 0, 0, 0);
    // There is no getter here, so without this flag begin would call an empty std::function, which
    // throws.
    t.fixed_start = true;
    return tw;
}

Sequence TweenService::sequence(const Lifetime* owner) {
    const std::uint32_t slot = allocate();
    TweenData& t = at(slot);
    t.kind = TweenKind::Sequence;
    // Created up front because the sequence code uses extra_ without testing it.
    t.extra();
    if (owner) {
        t.target_life = owner->life();
        t.target = owner;
    }
    return Sequence(this, slot, t.generation);
}

// ---------------------------------------------------------------- evaluation

bool TweenService::targets_alive(const TweenData& t) const {
    return (!t.target_life || t.target_life->alive) && (!t.link_life || t.link_life->alive);
}

// Runs at the first step after the delay, so a tween placed later in a sequence starts from
// wherever the earlier ones left the object. For LookAt the end rotation is also fixed here, from
// the object's position at this moment; moving the object afterwards does not turn the aim.
void TweenService::begin(TweenData& t) {
    t.begun = true;
    Object* o = t.object;
    switch (t.channel) {
        case Channel::Position:
            t.start = glm::vec4(o->position(), 0);
            break;
        case Channel::LocalPosition:
            t.start = glm::vec4(o->local_position(), 0);
            break;
        case Channel::LocalAxisX:
            t.start.x = o->local_position().x;
            break;
        case Channel::LocalAxisY:
            t.start.x = o->local_position().y;
            break;
        case Channel::LocalAxisZ:
            t.start.x = o->local_position().z;
            break;
        case Channel::LocalScale:
            t.start = glm::vec4(o->local_scale(), 0);
            break;
        case Channel::Rotation:
            t.q_start = o->rotation();
            t.start = glm::vec4(snap_euler(o->euler_angles()), 0);
            break;
        case Channel::LocalRotation:
            t.q_start = o->local_rotation();
            t.start = glm::vec4(snap_euler(o->local_euler_angles()), 0);
            break;
        case Channel::LookAt:
            t.q_start = o->rotation();
            t.q_end = look_rotation(glm::vec3(t.end) - o->position(), t.up, t.q_start);
            break;
        case Channel::Custom:
            if (!t.fixed_start) t.start = t.extra_->get();
            break;
    }
}

void TweenService::apply(TweenData& t, float e) {
    // Back and elastic eases pass e outside 0..1, which carries the value beyond start or end.
    const glm::vec4 v = t.start + (t.end - t.start) * e;
    Object* o = t.object;
    auto rotation = [&] {
        return t.rotate_mode == RotateMode::Shortest ? glm::slerp(t.q_start, t.q_end, e)
                                                     : quat_from_euler(glm::vec3(v));
    };
    switch (t.channel) {
        case Channel::Position:
            o->set_position(glm::vec3(v));
            break;
        case Channel::LocalPosition:
            o->set_local_position(glm::vec3(v));
            break;
        case Channel::LocalAxisX:
        case Channel::LocalAxisY:
        case Channel::LocalAxisZ: {
            glm::vec3 p = o->local_position();
            // The three axis channels are consecutive, so the difference is the component index 0,
            // 1 or 2. The position is read afresh each time so that tweens on different axes of
            // one object do not undo each other.
            p[static_cast<int>(t.channel) - static_cast<int>(Channel::LocalAxisX)] = v.x;
            o->set_local_position(p);
            break;
        }
        case Channel::LocalScale:
            o->set_local_scale(glm::vec3(v));
            break;
        case Channel::Rotation:
            o->set_rotation(rotation());
            break;
        case Channel::LocalRotation:
            o->set_local_rotation(rotation());
            break;
        case Channel::LookAt:
            o->set_rotation(glm::slerp(t.q_start, t.q_end, e));
            break;
        case Channel::Custom:
            t.extra_->set(v);
            break;
    }
}

// Returns false when the target or link is gone, and the caller then ends the tween. Position
// excludes the delay.
bool TweenService::advance_to(std::uint32_t slot, double position) {
    TweenData& t = at(slot);
    if (!targets_alive(t)) return false;
    if (t.kind == TweenKind::Value) {
        if (!t.begun) begin(t);
        const CyclePoint p = locate(t, position);
        const Ease ease = t.ease == Ease::Default ? default_ease : t.ease;
        apply(t, ease_value(ease, static_cast<float>(p.fraction), t.overshoot));
        return true;
    }

    // A sequence: finish the cycles that `position` has left behind, then render the current one.
    t.begun = true;
    TweenExtra& x = *t.extra_;
    const double len = x.timeline;
    const CyclePoint p = locate(t, position);
    const bool yoyo = t.loop_type == LoopType::Yoyo;
    // After a jump of more than 64 cycles most are dropped, along with their callbacks. The new
    // index is even, a forward cycle for a yoyo, and leaves two or three cycles to play: 100 and
    // 101 both give 98.
    if (p.cycle - x.cycle > 64) x.cycle = static_cast<int>(p.cycle - 2 - (p.cycle % 2));  // skip, keep parity
    while (x.cycle < p.cycle && t.state != TweenState::Finished) {
        // Odd yoyo cycles run backwards and so end at time 0.
        const double cycle_end = (yoyo && x.cycle % 2 == 1) ? 0.0 : len;
        render_sequence(slot, x.cycle_time, cycle_end);
        ++x.cycle;
        // Starting again from -1 lets a callback placed at time 0 run in every restart cycle. A
        // yoyo goes on from where it turned.
        x.cycle_time = yoyo ? cycle_end : -1.0;
    }
    // A callback ended the sequence, so nothing more is rendered; true still means that the target
    // is alive.
    if (t.state == TweenState::Finished) return true;
    const double local = p.fraction * len;
    render_sequence(slot, x.cycle_time, local);
    x.cycle_time = local;
    return true;
}

// Moves the sequence's own time from one point to another within a cycle, in either direction.
// Both loops stop early at the first item on the wrong side of the target time, which works only
// because items are sorted by start.
void TweenService::render_sequence(std::uint32_t slot, double from, double to) {
    TweenData& s = at(slot);
    std::vector<SequenceItem>& items = s.extra_->items;
    const std::size_t n = items.size();
    // Items not reached at `to` go back to their start first (latest first), then the reached ones render in
    // time order, so the item nearest to `to` writes last.
    for (std::size_t i = n; i-- > 0;) {
        SequenceItem& item = items[i];
        if (item.at <= to) break;
        // Only a child that has moved past its start needs putting back.
        if (item.child != no_slot && item.rendered > 0) render_child(slot, i, 0.0);
    }
    for (std::size_t i = 0; i < n && s.state != TweenState::Finished; ++i) {
        SequenceItem& item = items[i];
        if (item.at > to) break;
        if (item.child == no_slot) {
            // The window excludes from and includes to: a step from 1 to 2 runs a callback at 2,
            // and the next step from 2 does not repeat it. Backward steps fail the first test.
            if (to > from && item.at > from) run(s, item.callback, "callback");
        } else {
            // A child past its end is held at its span. Once rendered there it is left alone, so
            // it does not overwrite later tweens of the same value every frame.
            const double local = std::min(to - item.at, item.span);
            if (local != item.rendered) render_child(slot, i, local);
        }
    }
}

void TweenService::render_child(std::uint32_t seq_slot, std::size_t index, double local) {
    SequenceItem& item = at(seq_slot).extra_->items[index];
    item.rendered = local;
    const std::uint32_t slot = item.child;
    TweenData& c = at(slot);
    if (c.state == TweenState::Finished) return;
    const double position = local - c.delay;
    // Still inside its delay and not yet begun: starting now would read the start values too
    // early. A child that has begun and is rewound into its delay goes on, and the clamp below
    // returns it to its start.
    if (position < 0 && !c.begun) return;
    c.state = TweenState::Running;
    ++c.busy;
    const bool alive = advance_guarded(slot, std::max(0.0, position));
    --c.busy;
    // Only this child ends; the rest of the sequence plays on.
    if (!alive) {
        finish(c);
        return;
    }
    run(c, &TweenExtra::on_update, "update callback");
    // The child is not marked finished here, because a later cycle may play it again. The flag
    // keeps on_complete to one run however often that happens.
    if (!c.completed_once && reached_end(c, position)) {
        c.completed_once = true;
        run(c, &TweenExtra::on_complete, "completion callback");
    }
}

// ---------------------------------------------------------------- the frame step

void TweenService::update(double dt) {
    updating_ = true;
    // Tweens started by callbacks lie beyond n and wait for the next frame.
    const std::size_t n = order_.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t slot = order_[i];
        TweenData& t = at(slot);
        if (!t.in_use || t.nested || t.state == TweenState::Finished) continue;
        t.elapsed += dt;
        if (t.elapsed < t.delay) {
            // The target is checked during the delay as well, so the tween does not wait it out
            // for nothing.
            if (!targets_alive(t)) finish(t);
            continue;
        }
        t.state = TweenState::Running;
        // Time beyond the delay counts: a delay of 0.5 and a clock at 0.52 start the tween at
        // 0.02.
        const double position = t.elapsed - t.delay;
        // While busy is raised, a kill with completion from inside the step is only noted, so the
        // step is not entered a second time.
        ++t.busy;
        const bool alive = advance_guarded(slot, position);
        --t.busy;
        if (!alive) {
            finish(t);  // target gone: ends quietly
            continue;
        }
        if (t.state == TweenState::Finished) continue;  // killed by one of its own callbacks
        // complete runs on_update itself, so it is skipped here when completion was requested. A
        // kill with completion from within on_update completes directly, as busy is already
        // lowered, and the state check below keeps it from completing twice.
        if (!t.complete_requested) run(t, &TweenExtra::on_update, "update callback");
        if (t.complete_requested) {
            complete(slot);
        } else if (t.state != TweenState::Finished && reached_end(t, position)) {
            // Finishing comes first so that on_complete already sees its own tween as ended.
            finish(t);
            run(t, &TweenExtra::on_complete, "completion callback");
        }
    }
    // Records are released only after the walk, since this shortens order_.
    compact();
    updating_ = false;
}

// ---------------------------------------------------------------- ending

void TweenService::kill(std::uint32_t slot, bool with_completion) {
    TweenData& t = at(slot);
    if (t.state == TweenState::Finished) return;
    if (!with_completion) {
        finish(t);
    } else if (t.busy > 0) {
        t.complete_requested = true;  // finished once its running step returns
    } else {
        complete(slot);
    }
}

void TweenService::complete(std::uint32_t slot) {
    TweenData& t = at(slot);
    if (t.state == TweenState::Finished) return;
    t.complete_requested = false;
    if (cycles(t) < 0) {
        // An endless tween completes the cycle it is in.
        const double len = cycle_length(t);
        const double position = std::max(0.0, t.elapsed - t.delay);
        // With a cycle length of 2 and position 5, the count becomes 3, so the tween ends at
        // position 6. A finite count also makes total_length finite for the step below.
        t.loops = len > 0 ? static_cast<int>(std::floor(position / len)) + 1 : 1;
    }
    ++t.busy;
    const bool alive = advance_guarded(slot, total_length(t));
    --t.busy;
    finish(t);
    // A target that is gone or a step that failed ends the tween without callbacks.
    if (!alive) return;
    run(t, &TweenExtra::on_update, "update callback");
    if (!t.completed_once) {
        t.completed_once = true;
        run(t, &TweenExtra::on_complete, "completion callback");
    }
}

int TweenService::kill_all(const Lifetime& target, bool with_completion) {
    // Tweens are matched by the identity of their target's life record. Those merely linked to it,
    // and those inside a sequence, are passed over and not counted.
    const Life* life = target.life().get();
    int killed = 0;
    const std::size_t n = order_.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t slot = order_[i];
        TweenData& t = at(slot);
        if (!t.in_use || t.nested || t.state == TweenState::Finished || t.target_life.get() != life) continue;
        kill(slot, with_completion);
        ++killed;
    }
    return killed;
}

std::size_t TweenService::active_count() const {
    std::size_t count = 0;
    for (std::uint32_t slot : order_) {
        const TweenData& t = slots_[slot];
        if (t.in_use && !t.nested && t.state != TweenState::Finished) ++count;
    }
    return count;
}

void TweenService::run(TweenData& t, std::function<void()> TweenExtra::*slot, const char* what) {
    if (t.extra_) run(t, (*t.extra_).*slot, what);
}

// An exception from a callback is reported and the tween carries on, unlike one thrown while
// applying a value, which ends it.
void TweenService::run(TweenData& t, const std::function<void()>& fn, const char* what) {
    if (!fn) return;
    // Tweens the callback starts are the same component's.
    World::RunningAs running(world_, answering_component(t));
    try {
        auto call = fn;  // the callback may replace itself
        call();
    } catch (const std::exception& e) {
        report(t, what, e);
    }
}

bool TweenService::advance_guarded(std::uint32_t slot, double position) {
    // A getter or setter that fails ends its own tween; the others still run this frame.
    try {
        // A failure and a missing target both come back as false, so callers need a single way to
        // end the tween.
        return advance_to(slot, position);
    } catch (const std::exception& e) {
        report(at(slot), "value", e);
        return false;
    }
}

namespace {

template <class T>
T* living(const Lifetime* lifetime, const LifeToken& life) {
    // The token is tested before the pointer is used, because the pointer may refer to a destroyed
    // object. A living one of another type gives null through dynamic_cast.
    if (!lifetime || !life || !life->alive) return nullptr;
    return dynamic_cast<T*>(const_cast<Lifetime*>(lifetime));
}

}  // namespace

Component* TweenService::answering_component(const TweenData& t) const {
    // The explicit link comes first, then the target. If neither is a living component, the
    // component that started the tween answers, if it still lives.
    if (auto* c = living<Component>(t.link, t.link_life)) return c;
    if (auto* c = living<Component>(t.target, t.target_life)) return c;
    return t.starter_life && t.starter_life->alive ? t.starter : nullptr;
}

void TweenService::report(TweenData& t, const char* what, const std::exception& e) {
    // One report per tween, so a callback that throws every frame does not fill the log.
    if (t.error_logged) return;
    t.error_logged = true;
    const std::string step = std::string("tween ") + what;
    if (Component* c = answering_component(t)) {
        world_.report_error(*c, step.c_str(), e.what());
        return;
    }
    // Made outside any component's callback and tied to none: the object it moves is all there is to name.
    const Object* o = living<Object>(t.link, t.link_life);
    if (!o) o = living<Object>(t.target, t.target_life);
    world_.log().error(o ? "tween on '" + o->name + "', " + what + ": " + e.what() : step + ": " + e.what());
}

void TweenService::release(std::uint32_t slot) {
    TweenData& t = at(slot);
    // The children are released first, while the item list still exists; the reset below destroys
    // it together with the callbacks.
    if (t.extra_)
        for (const SequenceItem& item : t.extra_->items)
            if (item.child != no_slot) release(item.child);
    // Raising the generation makes every handle to the ended tween miss in find, even once the
    // slot is reused.
    const std::uint32_t generation = t.generation + 1;
    t = TweenData{};
    t.generation = generation;
    free_.push_back(slot);
}

void TweenService::compact() {
    std::size_t kept = 0;
    for (std::uint32_t slot : order_) {
        TweenData& t = at(slot);
        if (!t.in_use || t.nested) continue;  // a sequence's tweens are released with it
        if (t.state == TweenState::Finished) {
            release(slot);
            continue;
        }
        // Survivors move forward in place and keep their order, so tweens go on running in the
        // order they were created. The write position cannot pass the one being read.
        order_[kept++] = slot;
    }
    order_.resize(kept);
}

}  // namespace rt
