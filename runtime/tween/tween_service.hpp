// The tween service: every running tween of the world, advanced once per frame in Phase::Tween with the
// frame's (scaled) dt. Tweens update in creation order, so among tweens driving the same value the one
// started last stands; none stops another unless killed. A tween created before the tween phase of a frame
// gets that frame's dt; one created during the phase (by a callback) starts on the next frame.
//
// Targets are held by their life token: a tween whose target (or linked owner) is destroyed ends quietly,
// with no completion step. Start values are read when a tween's first cycle begins, not when it is created.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "runtime/core/color.hpp"
#include "runtime/core/world.hpp"
#include "runtime/tween/ease.hpp"
#include "runtime/tween/tween.hpp"
#include "runtime/tween/tween_data.hpp"

namespace rt {

enum class Axis { X, Y, Z };

class TweenService : public Service {
  public:
    explicit TweenService(World& world);
    ~TweenService() override;

    // The ease of every tween that sets none (and of Ease::Default).
    Ease default_ease = Ease::OutQuad;

    // --- transforms of objects
    Tween move(Object& target, glm::vec3 to, double duration);        // world position
    Tween move_local(Object& target, glm::vec3 to, double duration);  // local position
    Tween move_local_axis(Object& target, Axis axis, float to, double duration);
    Tween scale(Object& target, glm::vec3 to, double duration);  // local scale
    Tween scale(Object& target, float to, double duration) { return scale(target, glm::vec3(to), duration); }
    // Euler degrees, applied z, then x, then y (as Object::set_euler_angles).
    Tween rotate(Object& target, glm::vec3 euler, double duration, RotateMode mode = RotateMode::Shortest);
    Tween rotate_local(Object& target, glm::vec3 euler, double duration,
                       RotateMode mode = RotateMode::Shortest);
    // Turns the object's forward (+z) toward a world point, keeping `up` as the up axis. The direction is
    // taken when the turn begins; a point straight above or below, or at the object itself, turns nothing.
    Tween look_at(Object& target, glm::vec3 point, double duration, glm::vec3 up = glm::vec3(0, 1, 0));

    // --- any value through a getter and a setter (UI alphas, anchored positions, colours, counters).
    // `owner` is the object or component the value belongs to: the tween ends quietly when it is destroyed,
    // and kill_all(owner) finds the tween. Pass nullptr only for values that outlive every object.
    Tween to(const Lifetime* owner, std::function<float()> get, std::function<void(float)> set, float to,
             double duration);
    Tween to(const Lifetime* owner, std::function<glm::vec2()> get, std::function<void(glm::vec2)> set,
             glm::vec2 to, double duration);
    Tween to(const Lifetime* owner, std::function<glm::vec3()> get, std::function<void(glm::vec3)> set,
             glm::vec3 to, double duration);
    Tween to(const Lifetime* owner, std::function<Color()> get, std::function<void(Color)> set, Color to,
             double duration);
    // A float from `from` to `to`, handed to `on_value` at every update (no getter: the start is given).
    Tween value(const Lifetime* owner, float from, float to, double duration,
                std::function<void(float)> on_value);

    // An empty sequence; `owner` as for to().
    Sequence sequence(const Lifetime* owner = nullptr);

    // Kills the tweens made directly on `target` (as its object or owner); sequences that animate it are
    // left to their owners. Returns how many were killed.
    int kill_all(const Lifetime& target, bool complete = false);
    // Top-level tweens not yet ended.
    std::size_t active_count() const;

    // Advances every tween; the world calls this in Phase::Tween.
    void update(double dt);

  private:
    friend class TweenHandle;
    friend class Sequence;

    std::uint32_t allocate();
    Tween make_object_tween(Object& target, Channel channel, glm::vec4 to, double duration);
    Tween make_custom(const Lifetime* owner, std::function<glm::vec4()> get,
                      std::function<void(const glm::vec4&)> set, glm::vec4 to, double duration);
    TweenData& at(std::uint32_t slot) { return slots_[slot]; }
    TweenData* find(std::uint32_t slot, std::uint32_t generation);

    // Moves a tween to `position` seconds into its own timeline (its delay excluded). Returns false when
    // its target is gone.
    bool advance_to(std::uint32_t slot, double position);
    // advance_to, with an error from the tween's own getter or setter logged once and read as "gone".
    bool advance_guarded(std::uint32_t slot, double position);
    bool targets_alive(const TweenData& t) const;
    void begin(TweenData& t);
    void apply(TweenData& t, float eased);
    void render_sequence(std::uint32_t slot, double from, double to);
    void render_child(std::uint32_t sequence_slot, std::size_t index, double local);
    void kill(std::uint32_t slot, bool complete);
    void complete(std::uint32_t slot);
    void finish(TweenData& t) { t.state = TweenState::Finished; }
    void run(TweenData& t, const std::function<void()>& fn, const char* what);
    void run(TweenData& t, std::function<void()> TweenExtra::*callback, const char* what);
    // Logs a failed callback or value once, as an error of the component that answers for the tween.
    void report(TweenData& t, const char* what, const std::exception& e);
    // The linked component, else the component whose value it drives, else the one that started it; null
    // when none of them is a living component.
    Component* answering_component(const TweenData& t) const;
    void release(std::uint32_t slot);
    void compact();

    World& world_;
    std::deque<TweenData> slots_;  // a deque: callbacks may add tweens while a record is in use
    std::vector<std::uint32_t> free_;
    std::vector<std::uint32_t> order_;  // top-level tweens in creation order
    bool updating_ = false;
};

}  // namespace rt
