// A one-shot hint that removes itself when the avatar enters it.
#pragma once

#include "runtime/core/component.hpp"

class Tutorial2 : public rt::Component {
  public:
    void on_trigger_enter(rt::Collider& other) override;
};
