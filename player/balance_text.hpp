// The stored balance ("Money") on a text of its own, e.g. on the title screen, where the frame's own money
// label shows the frame's key instead. Read every frame while shown, so the first run's starting grant is
// there whichever component starts first.
#pragma once

#include "runtime/core/component.hpp"

class BalanceText : public rt::Component {
  public:
    void update() override;
};
