// A sliding double door watched by its own trigger volume.
#pragma once

#include "runtime/core/component.hpp"
#include "runtime/core/object.hpp"

class DoorController : public rt::Component {
  public:
    rt::Ref<rt::Object> kapi1;
    rt::Ref<rt::Object> kapi2;
    bool isOpen = false;

    void doorcontrol();
};
