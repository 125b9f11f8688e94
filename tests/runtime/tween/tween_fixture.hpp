// A world with a tween service, one object to animate and a clock in exact binary steps.
#pragma once

#include <cmath>

#include <gtest/gtest.h>

#include "runtime/tween/tween_service.hpp"
#include "tests/support/world_fixture.hpp"

namespace tween_tests {

class TweenTest : public testing_support::WorldTest {
  protected:
    static constexpr double step = 0.125;  // exact in binary, so times add up without drift

    TweenTest() : tweens(world->service<rt::TweenService>()), obj(world->create_object("Target")) {}

    // Runs whole frames of `step` seconds.
    void advance(double seconds) {
        const int n = static_cast<int>(std::lround(seconds / step));
        for (int i = 0; i < n; ++i) world->step_frame(step);
    }
    float x() const { return obj.local_position().x; }
    float sx() const { return obj.local_scale().x; }

    rt::TweenService& tweens;
    rt::Object& obj;
};

}  // namespace tween_tests
