// Components: the behaviour attached to scene objects. The frame loop calls the virtual steps below in the
// order of the lifecycle (see world.hpp).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "runtime/core/ref.hpp"
#include "runtime/routines/routine.hpp"

namespace rt {

class Object;
class World;
class Collider;      // runtime/physics
struct TypeInfo;     // runtime/reflect
struct EnabledList;  // world.hpp

// The per-frame steps and trigger reports a component type overrides; the frame loop and the physics
// world only call those.
enum StepBits : std::uint8_t {
    kStepUpdate = 1,
    kStepLateUpdate = 2,
    kStepFixedUpdate = 4,
    kStepTriggerEnter = 8,
    kStepTriggerStay = 16,
    kStepTriggerExit = 32,
    kAllSteps = 63
};

class Component : public Lifetime {
  public:
    Component() = default;
    ~Component() override = default;

    Object& object() const { return *object_; }
    World& world() const;

    bool enabled() const { return enabled_; }
    void set_enabled(bool enabled);
    // Enabled and on an object that is active in the hierarchy.
    bool is_active_and_enabled() const;

    template <class T>
    T* get_component() const;

    // Lifecycle steps, called by the world.
    virtual void awake() {}
    virtual void on_enable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void late_update() {}
    virtual void fixed_update() {}
    virtual void on_trigger_enter(Collider&) {}
    virtual void on_trigger_stay(Collider&) {}
    virtual void on_trigger_exit(Collider&) {}
    virtual void on_disable() {}
    virtual void on_destroy() {}

    // Routines run until their first wait inside this call; they stop when the object is deactivated or
    // destroyed. Returns an id for stop_routine, or 0 when the object is inactive: then the routine is
    // refused and none of it runs (not even on a later activation).
    std::uint64_t start_routine(Routine routine);
    // Starts a routine registered by name for this component's type.
    std::uint64_t start_routine(std::string_view name);
    void stop_routine(std::uint64_t id);
    void stop_all_routines();

    // Calls the method registered under `method` after `seconds` of game time, even if the object is
    // deactivated meanwhile; dropped if this component is destroyed.
    void invoke(std::string_view method, double seconds);
    void cancel_invoke(std::string_view method = {});
    bool is_invoking(std::string_view method = {}) const;

    // Registered type name (or the C++ name when the type is not registered).
    std::string type_name() const;
    const TypeInfo* type_info() const;
    void set_steps(std::uint8_t steps) { steps_ = steps; }
    std::uint8_t steps() const { return steps_; }

  private:
    friend class Object;
    friend class World;

    Object* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool start_queued_ = false;
    bool enable_sent_ = false;  // on_enable delivered without a matching on_disable
    bool runnable_ = false;     // started, enabled, active and alive: the dispatch loops test only this
    bool error_logged_ = false;
    std::uint8_t steps_ = kAllSteps;
    std::size_t dispatch_index_[3] = {SIZE_MAX, SIZE_MAX, SIZE_MAX};
    EnabledList* enabled_list_ = nullptr;  // the list of its type, found at its first enable
    std::size_t enabled_slot_ = SIZE_MAX;  // its place there while enabled
};

// Which steps T overrides: &T::update names Component::update unless T (or a base between) declares it.
template <class T>
constexpr std::uint8_t overridden_steps() {
    std::uint8_t bits = 0;
    if (!std::is_same_v<decltype(&T::update), void (Component::*)()>) bits |= kStepUpdate;
    if (!std::is_same_v<decltype(&T::late_update), void (Component::*)()>) bits |= kStepLateUpdate;
    if (!std::is_same_v<decltype(&T::fixed_update), void (Component::*)()>) bits |= kStepFixedUpdate;
    using Report = void (Component::*)(Collider&);
    if (!std::is_same_v<decltype(&T::on_trigger_enter), Report>) bits |= kStepTriggerEnter;
    if (!std::is_same_v<decltype(&T::on_trigger_stay), Report>) bits |= kStepTriggerStay;
    if (!std::is_same_v<decltype(&T::on_trigger_exit), Report>) bits |= kStepTriggerExit;
    return bits;
}

}  // namespace rt
