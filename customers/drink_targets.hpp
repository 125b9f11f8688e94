// The drink bar: its line, its volume, and its object's children as the places.
#pragma once

#include <vector>

#include "runtime/core/component.hpp"
#include "runtime/core/object.hpp"

class DrinkTargets : public rt::Component {
  public:
    std::vector<rt::Ref<rt::Object>> Drinkers;  // head first; entry 0 is being served

    static rt::Ref<DrinkTargets> instance;

    void awake() override;
};
