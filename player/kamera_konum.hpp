// The game camera: glides toward the selected viewpoint every late step.
#pragma once

#include <vector>

#include "runtime/core/component.hpp"
#include "runtime/core/object.hpp"

class KameraKonum : public rt::Component {
  public:
    std::vector<rt::Ref<rt::Object>> views;  // [0] normal view, [1] help view
    float transitionSpeed = 0.0f;            // per second
    rt::Ref<rt::Object> currentView;         // the view being approached

    static rt::Ref<KameraKonum> instance;

    void firstWiew();
    void helpWiew();
};
