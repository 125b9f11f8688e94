// A station's waiting spot: marks itself taken while a customer stands in it.
#pragma once

#include "runtime/core/component.hpp"

class DoluController : public rt::Component {
  public:
    bool isFull = false;

    static rt::Ref<DoluController> instance;

    void awake() override;
    void on_trigger_stay(rt::Collider& other) override;
    void on_trigger_exit(rt::Collider& other) override;
};
