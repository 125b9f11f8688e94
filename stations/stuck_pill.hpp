// The colour of the stuck-count pill: calm while nobody is stuck, the alarm colour from the first stuck
// trainee on, so the count reads as an alarm only when there is something to do.
// Content: "StuckPill" {calm: colour, alarm: colour} on the pill's image.
#pragma once

#include "runtime/core/color.hpp"
#include "runtime/core/component.hpp"

class StuckPill : public rt::Component {
  public:
    rt::Color calm{0.15f, 0.2f, 0.22f, 1.0f};
    rt::Color alarm{0.91f, 0.3f, 0.24f, 1.0f};

    void late_update() override;
};
