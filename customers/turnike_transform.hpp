// Its object's children are the turnstile queue points, head first.
#pragma once

#include "runtime/core/component.hpp"

class TurnikeTransform : public rt::Component {
  public:
    static rt::Ref<TurnikeTransform> instance;

    void awake() override;
};
