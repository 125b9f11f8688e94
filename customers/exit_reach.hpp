// The exit point: the position of its object.
#pragma once

#include "runtime/core/component.hpp"

class ExitReach : public rt::Component {
  public:
    static rt::Ref<ExitReach> instance;

    void awake() override;
};
