// Makes its object trail a target point every physics step.
#pragma once

#include "runtime/core/component.hpp"
#include "runtime/core/object.hpp"

class CameraController : public rt::Component {
  public:
    rt::Ref<rt::Object> target;
    float smoothedSpeed = 0.125f;  // fraction of the remaining distance per step
    rt::Ref<rt::Object> TempPos;   // kept for the scene; trailing does not use it
    rt::Ref<rt::Object> MainCam;   // kept for the scene; trailing does not use it

    void fixed_update() override;
};
