// Sample use of the delay manager, driven by the keyboard: A schedules after random seconds, S after a
// random frame count, D awaits a random wall-clock wait. Each logs when its wait is over.
#pragma once

#include "runtime/core/component.hpp"

namespace QelTemplate {

class DelayTest : public rt::Component {
  public:
    void update() override;

  private:
    rt::Routine timer2(float duration);
};

// The default decimal form of a float: the shortest text that reads back as the same value ("1.25").
std::string format_float(float value);

}  // namespace QelTemplate
