// Runs routines, delayed calls by method name and end-of-frame callbacks for one world.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/ref.hpp"
#include "runtime/routines/routine.hpp"

namespace rt {

class Component;
class Object;
class World;

class Scheduler {
  public:
    explicit Scheduler(World& world) : world_(world) {}
    ~Scheduler();

    // Returns the routine's id, or 0 when refused: the owner's object is inactive.
    std::uint64_t start(Component& owner, Routine routine);
    void stop(std::uint64_t id);
    void stop_all(const Component& owner);
    // Stops the routines of every component on `object` (not its children: they are told themselves).
    void stop_for_object(const Object& object);
    bool running(std::uint64_t id) const;
    std::size_t routine_count() const;

    void invoke(Component& owner, std::string method, double seconds);
    void cancel_invoke(const Component& owner, std::string_view method);
    bool is_invoking(const Component& owner, std::string_view method) const;

    // Runs `fn` at the end of the frame numbered `frame` (or the current one if it has passed), unless
    // `owner` has died by then. An error in it is logged as `owner`'s, like any of its callbacks.
    void at_end_of_frame(std::int64_t frame, Component& owner, std::function<void()> fn);

    // Frame phases.
    void run_due();  // routines waiting on seconds, the next frame or wall-clock time; due invokes
    void run_end_of_frame();
    void clear();

  private:
    struct Entry {
        std::uint64_t id;
        Component* owner;
        LifeToken owner_life;
        Routine::Handle handle;
        WaitRequest wait;
        double due = 0;
        std::int64_t suspended_frame = 0;
        std::chrono::steady_clock::time_point real_due;  // on the world's wall clock
        bool running = false;
        bool stopped = false;
    };
    struct Invoke {
        Component* owner;
        LifeToken owner_life;
        std::string method;
        double due;
        std::int64_t frame;
        std::uint64_t seq;
        bool cancelled = false;
    };
    struct FrameCallback {
        std::int64_t frame;
        Component* owner;
        LifeToken owner_life;
        std::function<void()> fn;
    };

    void resume(Entry& e);
    // Resumes every live routine, present when called, for which `due(entry)` holds.
    template <class Due>
    void resume_waiting(Due due);
    void finish(Entry& e);
    void compact();

    World& world_;
    std::vector<std::unique_ptr<Entry>> entries_;
    std::vector<Invoke> invokes_;
    std::vector<FrameCallback> frame_callbacks_;
    std::uint64_t next_id_ = 1;
    std::uint64_t invoke_seq_ = 0;
};

}  // namespace rt
