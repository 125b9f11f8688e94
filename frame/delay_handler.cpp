#include "frame/delay_handler.hpp"

#include "frame/delay_manager.hpp"
#include "runtime/core/world.hpp"

namespace QelTemplate {

void DelayHandler::SetDelay(float duration, std::function<void()> onComplete) {
    if (started_) return;
    started_ = true;
    delayCor = start_routine(seconds_routine(duration, std::move(onComplete)));
}

void DelayHandler::SetDelay(int frameCount, std::function<void()> onComplete) {
    if (started_) return;
    started_ = true;
    if (frameCount <= 0) {
        // Runs inside the call that scheduled it; no routine needed.
        finish(onComplete);
        return;
    }
    delayCor = start_routine(frames_routine(frameCount, std::move(onComplete)));
}

rt::Routine DelayHandler::seconds_routine(float duration, std::function<void()> onComplete) {
    co_await rt::WaitSeconds(duration);
    finish(onComplete);
}

rt::Routine DelayHandler::frames_routine(int frameCount, std::function<void()> onComplete) {
    // The end of the frame that scheduled the call is the first one counted.
    for (int i = 0; i < frameCount; ++i) co_await rt::EndOfFrame();
    finish(onComplete);
}

void DelayHandler::finish(const std::function<void()>& onComplete) {
    // The callback may cancel nothing of ours any more, but it may destroy our object; keep our liveness.
    const rt::LifeToken life = this->life();
    // A callback that throws is reported as the frame loop reports any failing callback, and still ends
    // the handler: nothing is left pending on the persistent manager.
    if (onComplete) world().guarded(*this, "delayed call", onComplete);
    if (life->alive) world().destroy(*this);
}

void DelayHandler::Cancel() {
    if (!alive()) return;
    if (delayCor) stop_routine(delayCor);
    if (auto* manager = get_component<DelayManager>()) manager->forget(*this);
    world().destroy(*this);
}

void DelayHandler::on_destroy() {
    // However the handler goes (cancelled, run, or its object destroyed), it is pending no more.
    if (auto* manager = object().get_component<DelayManager>()) manager->forget(*this);
}

}  // namespace QelTemplate
