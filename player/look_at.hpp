// Holds its object at a fixed world orientation.
#pragma once

#include "runtime/core/component.hpp"

class LookAt : public rt::Component {
  public:
};
