// Handles to tweens and sequences. A handle is a small value (service, slot, generation): copy it freely and
// keep it after the tween has ended, when it simply reads as inactive. The fluent setters return the handle
// itself, so store the result by value:
//
//   rt::Tween t = tweens.move(obj, to, 0.5).ease(rt::Ease::OutBack).loops(-1, rt::LoopType::Yoyo);
//
// Settings take effect only before the tween's first update, except callbacks, which may be set at any time.
#pragma once

#include <cstdint>
#include <functional>

#include "runtime/core/ref.hpp"
#include "runtime/tween/ease.hpp"

namespace rt {

class TweenService;
struct TweenData;

// Restart: every cycle runs from the start values again. Yoyo: every second cycle runs backwards.
enum class LoopType { Restart, Yoyo };

// Shortest: turn to the target orientation by the shortest way (a target of 360 is no turn at all).
// Beyond360: interpolate the Euler angles as given, so (0, 0, -360) from (0, 0, 0) is one full turn.
enum class RotateMode { Shortest, Beyond360 };

class TweenHandle {
  public:
    TweenHandle() = default;

    // Created and neither finished nor killed yet (a tween waiting out its delay is active).
    bool is_active() const;
    // Ends the tween. Without completion it stays where it is and no completion step runs. With completion
    // its remaining steps run at once: values jump to their ends, a sequence's callbacks not yet run run in
    // order, and then on_complete. Inactive handles ignore this.
    void kill(bool complete = false);
    // Unique over the service's life (0 for an empty handle).
    std::uint64_t id() const { return service_ ? (std::uint64_t(generation_) << 32 | slot_) + 1 : 0; }
    bool operator==(const TweenHandle& other) const { return id() == other.id(); }

  protected:
    friend class TweenService;
    friend class Sequence;
    TweenHandle(TweenService* service, std::uint32_t slot, std::uint32_t generation)
        : service_(service), slot_(slot), generation_(generation) {}
    // The live record, or null when the handle is empty or its slot has been reused.
    TweenData* data() const;

    void set_ease(Ease ease, float overshoot);
    void set_loops(int count, LoopType type);
    void set_delay(double seconds);
    void set_on_complete(std::function<void()> fn);
    void set_on_update(std::function<void()> fn);
    void set_link(const Lifetime& owner);

    TweenService* service_ = nullptr;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

// The fluent settings shared by tweens and sequences. Lvalue handles return themselves by reference,
// temporaries return a copy (so `rt::Tween& t = tweens.move(...).ease(...)` does not compile and cannot
// dangle).
template <class Self>
class FluentTween : public TweenHandle {
  public:
    FluentTween() = default;
    explicit FluentTween(const TweenHandle& other) : TweenHandle(other) {}

    // Ease::Default is the service's configured default. `overshoot` applies to the back eases.
    Self& ease(Ease e, float overshoot = default_back_overshoot) & {
        set_ease(e, overshoot);
        return self();
    }
    Self ease(Ease e, float overshoot = default_back_overshoot) && {
        set_ease(e, overshoot);
        return self();
    }
    // Total number of cycles (2 = there and back for a yoyo); -1 loops forever.
    Self& loops(int count, LoopType type = LoopType::Restart) & {
        set_loops(count, type);
        return self();
    }
    Self loops(int count, LoopType type = LoopType::Restart) && {
        set_loops(count, type);
        return self();
    }
    // Seconds of game time before the first cycle begins (start values are read when it begins).
    Self& delay(double seconds) & {
        set_delay(seconds);
        return self();
    }
    Self delay(double seconds) && {
        set_delay(seconds);
        return self();
    }
    // Runs once when the last cycle ends, or when killed with completion. Not on a plain kill.
    Self& on_complete(std::function<void()> fn) & {
        set_on_complete(std::move(fn));
        return self();
    }
    Self on_complete(std::function<void()> fn) && {
        set_on_complete(std::move(fn));
        return self();
    }
    // Runs after every update that applied values.
    Self& on_update(std::function<void()> fn) & {
        set_on_update(std::move(fn));
        return self();
    }
    Self on_update(std::function<void()> fn) && {
        set_on_update(std::move(fn));
        return self();
    }
    // Also ends quietly when `owner` (an object or component) is destroyed, e.g. the component whose
    // callbacks the tween runs.
    Self& link(const Lifetime& owner) & {
        set_link(owner);
        return self();
    }
    Self link(const Lifetime& owner) && {
        set_link(owner);
        return self();
    }

  protected:
    FluentTween(TweenService* service, std::uint32_t slot, std::uint32_t generation)
        : TweenHandle(service, slot, generation) {}

  private:
    Self& self() { return static_cast<Self&>(*this); }
};

class Tween : public FluentTween<Tween> {
  public:
    Tween() = default;
    // Any handle, a sequence's included, can be held as a plain Tween.
    Tween(const TweenHandle& other) : FluentTween<Tween>(other) {}

  private:
    friend class TweenService;
    Tween(TweenService* service, std::uint32_t slot, std::uint32_t generation)
        : FluentTween<Tween>(service, slot, generation) {}
};

// A timeline of tweens, pauses and callbacks. Items can be added only until the sequence's first update.
// A tween placed in a sequence is driven by it alone; its own delay counts as part of its span, and
// endless loops inside a sequence count as one cycle. Callbacks run when the sequence's time passes them
// going forward (again in every restart cycle), never while a yoyo cycle runs backwards.
class Sequence : public FluentTween<Sequence> {
  public:
    Sequence() = default;

    // At the end of the timeline.
    Sequence& append(const TweenHandle& tween) & {
        add(tween, Place::End, 0);
        return *this;
    }
    Sequence append(const TweenHandle& tween) && {
        add(tween, Place::End, 0);
        return *this;
    }
    // At the start time of the item added last.
    Sequence& join(const TweenHandle& tween) & {
        add(tween, Place::WithLast, 0);
        return *this;
    }
    Sequence join(const TweenHandle& tween) && {
        add(tween, Place::WithLast, 0);
        return *this;
    }
    // At `seconds` from the sequence's start.
    Sequence& insert(double seconds, const TweenHandle& tween) & {
        add(tween, Place::At, seconds);
        return *this;
    }
    Sequence insert(double seconds, const TweenHandle& tween) && {
        add(tween, Place::At, seconds);
        return *this;
    }
    // A pause at the end of the timeline.
    Sequence& append_interval(double seconds) & {
        add_interval(seconds);
        return *this;
    }
    Sequence append_interval(double seconds) && {
        add_interval(seconds);
        return *this;
    }
    Sequence& append_callback(std::function<void()> fn) & {
        add_callback(std::move(fn), Place::End, 0);
        return *this;
    }
    Sequence append_callback(std::function<void()> fn) && {
        add_callback(std::move(fn), Place::End, 0);
        return *this;
    }
    Sequence& insert_callback(double seconds, std::function<void()> fn) & {
        add_callback(std::move(fn), Place::At, seconds);
        return *this;
    }
    Sequence insert_callback(double seconds, std::function<void()> fn) && {
        add_callback(std::move(fn), Place::At, seconds);
        return *this;
    }

    // Length of one cycle of the timeline so far.
    double timeline_duration() const;

  private:
    friend class TweenService;
    Sequence(TweenService* service, std::uint32_t slot, std::uint32_t generation)
        : FluentTween<Sequence>(service, slot, generation) {}
    enum class Place { End, WithLast, At };
    void add(const TweenHandle& tween, Place place, double at);
    void add_interval(double seconds);
    void add_callback(std::function<void()> fn, Place place, double at);
};

}  // namespace rt
