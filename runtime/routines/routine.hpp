// Frame-stepped routines: C++20 coroutines that the frame loop resumes. A routine suspends on one of the
// waits below and the scheduler wakes it in the phase the wait names.
//
//   rt::Routine Spawn(Turnstile& t) { while (true) { co_await rt::WaitSeconds{4.5}; t.spawn(); } }
#pragma once

#include <chrono>
#include <exception>
#include <utility>

#include "runtime/routines/coro.hpp"

namespace rt {

enum class WaitKind { None, Seconds, NextFrame, EndOfFrame, Realtime };

struct WaitRequest {
    WaitKind kind = WaitKind::None;
    double seconds = 0;  // game seconds for Seconds, wall-clock seconds for Realtime
};

class Routine {
public:
    struct promise_type {
        WaitRequest wait;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    // Hands the coroutine frame over to the scheduler.
    Handle release() { return std::exchange(handle_, {}); }
    explicit operator bool() const { return static_cast<bool>(handle_); }

private:
    Handle handle_;
};

namespace detail {
struct WaitAwaiter {
    WaitRequest request;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept { h.promise().wait = request; }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Resumes at the first frame on which at least `seconds` of game time have passed (never the same frame).
inline detail::WaitAwaiter WaitSeconds(double seconds) { return {{WaitKind::Seconds, seconds}}; }
// Resumes in the next frame's routine phase.
inline detail::WaitAwaiter NextFrame() { return {{WaitKind::NextFrame, 0}}; }
// Resumes at the end of the current frame, after rendering.
inline detail::WaitAwaiter EndOfFrame() { return {{WaitKind::EndOfFrame, 0}}; }
// Resumes on the game thread once `ms` milliseconds of wall-clock time have passed.
inline detail::WaitAwaiter WaitRealtime(std::chrono::milliseconds ms) {
    return {{WaitKind::Realtime, std::chrono::duration<double>(ms).count()}};
}

}  // namespace rt
