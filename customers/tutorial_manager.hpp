// The first-run tutorial's step counter and its reactions.
#pragma once

#include <cstdint>

#include "runtime/core/component.hpp"
#include "runtime/core/object.hpp"

class TutorialManager : public rt::Component {
  public:
    rt::Ref<rt::Object> canvas1;
    rt::Ref<rt::Object> canvas2;
    rt::Ref<rt::Object> canvas3;
    rt::Ref<rt::Object> canvas4;
    rt::Ref<rt::Object> canvas5;
    rt::Ref<rt::Object> canvas6;
    rt::Ref<rt::Object> Tutorial5;  // shown at counter 5
    bool teksefer = false;
    bool teksefer2 = false;
    std::int32_t tutorialLevel = 0;  // the step counter

    static rt::Ref<TutorialManager> instance;
};
