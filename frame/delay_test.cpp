/*
 * Starts a wait of random length for each of three keys and logs the chosen length when it ends.
 * Two waits go through the manager's callbacks, the third through a routine.
 * DelayManager::instance must be set before a key is pressed.
 */
#include "frame/delay_test.hpp"

#include <charconv>
#include <string>

#include "frame/delay_manager.hpp"
#include "runtime/core/world.hpp"

namespace QelTemplate {

std::string format_float(float value) {
    char buf[32];
    // to_chars writes no terminating zero, so the string is built from the range up to res.ptr.
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

void DelayTest::update() {
    auto& input = world().input();
    auto& random = world().random();
    // The log belongs to the world, so a callback that outlives this component (a scene load) still logs.
    rt::World* w = &world();
    if (input.key_down("a")) {
        const float duration = random.range_float(0.4f, 2.0f);
        DelayManager::instance->Set(
            duration, [w, duration] { w->log().info("Timer ended. Duration: " + format_float(duration)); });
    }
    if (input.key_down("s")) {
        const int frames = random.range_int(1, 30);
        DelayManager::instance->Set(
            frames, [w, frames] { w->log().info("Timer ended. Frame Count: " + std::to_string(frames)); });
    }
    if (input.key_down("d")) start_routine(timer2(random.range_float(0.4f, 2.0f)));
}

// The duration is taken by value, so the suspended routine holds its own copy.
rt::Routine DelayTest::timer2(float duration) {
    co_await DelayManager::instance->SetAsync(duration);
    world().log().info("Timer2 ended. Duration: " + format_float(duration));
}

}  // namespace QelTemplate
