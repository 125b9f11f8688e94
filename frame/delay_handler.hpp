// One pending delayed call: a wait routine on the delay manager's object. Created started, destroyed when
// its call has run or it was cancelled; never reused.
#pragma once

#include <cstdint>
#include <functional>

#include "runtime/core/component.hpp"
#include "runtime/routines/routine.hpp"

namespace QelTemplate {

class DelayHandler : public rt::Component {
  public:
    // Start the wait; ignored once the handler has been started.
    void SetDelay(float duration, std::function<void()> onComplete);
    void SetDelay(int frameCount, std::function<void()> onComplete);
    // Stops the wait and destroys the handler; the callback never runs.
    void Cancel();

    bool started() const { return started_; }

    void on_destroy() override;

  private:
    rt::Routine seconds_routine(float duration, std::function<void()> onComplete);
    rt::Routine frames_routine(int frameCount, std::function<void()> onComplete);
    void finish(const std::function<void()>& onComplete);

    std::uint64_t delayCor = 0;
    bool started_ = false;
};

}  // namespace QelTemplate
