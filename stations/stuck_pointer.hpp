// Feeds the edge pointer on its object with the marked stuck trainees, so the pointer leads to the nearest
// one when none is in view.
// Content: "StuckPointer" {} beside an "EdgePointer" whose `from` is the avatar.
#pragma once

#include "runtime/core/component.hpp"

class StuckPointer : public rt::Component {
  public:
    void update() override;
};
