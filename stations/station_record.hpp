// The occupancy record that every station object carries: who trains there and whether it is reserved.
// The four families share it; each family has its own class so that each has its own `instance`.
#pragma once

#include <vector>

#include "runtime/core/component.hpp"
#include "runtime/core/object.hpp"

class StationRecord : public rt::Component {
  public:
    std::vector<rt::Ref<rt::Object>> Working;  // walkers handed over here and not yet released (at most one)
    bool isFull = false;                       // reserved by the slot allocation
};
