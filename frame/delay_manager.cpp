/*
 * Turns each delay request into a handler component on the manager's own object and tracks the
 * handlers still waiting. Both Set overloads meet in one template, whose wrapped callback takes
 * the handler off the queue before the caller's function runs. The wall-clock wait uses no handler
 * and no queue entry.
 */
#include "frame/delay_manager.hpp"

#include <algorithm>

#include "frame/singleton.hpp"
#include "runtime/core/object.hpp"
#include "runtime/core/world.hpp"

namespace QelTemplate {

rt::Ref<DelayManager> DelayManager::instance;

void DelayManager::awake() {
    register_persistent(*this);
}

template <class Amount>
rt::Ref<DelayHandler> DelayManager::schedule(Amount amount, std::function<void()> onComplete) {
    auto& handler = object().add_component<DelayHandler>();
    rt::Ref<DelayHandler> ref(handler);
    // Queued before the wait starts: a frame count of 0 or less runs the callback inside SetDelay,
    // and an entry added after that would outlast its call.
    delayQueue.push_back(ref);
    rt::Ref<DelayManager> self(this);
    handler.SetDelay(amount, [self, ref, onComplete = std::move(onComplete)] {
        if (self && ref) self->forget(*ref);
        if (onComplete) onComplete();
    });
    return ref;
}

rt::Ref<DelayHandler> DelayManager::Set(float duration, std::function<void()> onComplete) {
    return schedule(duration, std::move(onComplete));
}

rt::Ref<DelayHandler> DelayManager::Set(int frameCount, std::function<void()> onComplete) {
    return schedule(frameCount, std::move(onComplete));
}

std::chrono::milliseconds DelayManager::async_milliseconds(float duration) {
    // Truncated toward zero to whole milliseconds: 0.0019 s waits 1 ms. Float arithmetic, so that 0.7 s
    // is 700 ms and not 699.
    return std::chrono::milliseconds(static_cast<long long>(duration * 1000.0f));
}

rt::detail::WaitAwaiter DelayManager::SetAsync(float duration) const {
    return rt::WaitRealtime(async_milliseconds(duration));
}

void DelayManager::forget(const DelayHandler& handler) {
    // References whose handler is already gone are swept out in the same pass.
    std::erase_if(delayQueue, [&](const rt::Ref<DelayHandler>& h) { return !h || h.get() == &handler; });
}

}  // namespace QelTemplate
