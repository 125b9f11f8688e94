// Callbacks after a number of game seconds or frame ends, each carried by its own handler component on the
// manager's object, so pending calls survive scene loads with the manager; and a wall-clock wait for
// routines.
#pragma once

#include <chrono>
#include <functional>
#include <vector>

#include "frame/delay_handler.hpp"
#include "runtime/core/component.hpp"
#include "runtime/core/ref.hpp"
#include "runtime/routines/routine.hpp"

namespace QelTemplate {

class DelayManager : public rt::Component {
  public:
    static rt::Ref<DelayManager> instance;

    void awake() override;

    // Schedules `onComplete` after `duration` seconds of game time; it never runs inside this call.
    rt::Ref<DelayHandler> Set(float duration, std::function<void()> onComplete);
    // Schedules `onComplete` after `frameCount` frame ends, the current frame's end counting as the first;
    // a count of 0 or less runs it inside this call (the returned handler is then already gone).
    rt::Ref<DelayHandler> Set(int frameCount, std::function<void()> onComplete);
    // `co_await DelayManager::instance->SetAsync(d)` inside a routine: resumes on the game thread after
    // d × 1000 milliseconds (truncated) of wall-clock time.
    rt::detail::WaitAwaiter SetAsync(float duration) const;
    static std::chrono::milliseconds async_milliseconds(float duration);

    // The handlers whose call is still pending, in creation order.
    const std::vector<rt::Ref<DelayHandler>>& queue() const { return delayQueue; }
    void forget(const DelayHandler& handler);

  private:
    template <class Amount>
    rt::Ref<DelayHandler> schedule(Amount amount, std::function<void()> onComplete);

    std::vector<rt::Ref<DelayHandler>> delayQueue;
};

}  // namespace QelTemplate
