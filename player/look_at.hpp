// Holds its object at a fixed world orientation (labels that must face the camera's side of the gym).
#pragma once

#include "runtime/core/component.hpp"

class LookAt : public rt::Component {
  public:
    void late_update() override;
};
