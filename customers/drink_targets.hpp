// The drink bar: its line, its volume, and its object's children as the places.
#pragma once

#include <vector>

#include "frame/journey.hpp"
#include "runtime/core/object.hpp"

class DrinkTargets : public journey::DrinkLine {
  public:
    std::vector<rt::Ref<rt::Object>> Drinkers;  // head first; entry 0 is being served

    static rt::Ref<DrinkTargets> instance;

    void awake() override;

    rt::Object* head() const override;
    void after_drink(const rt::Ref<rt::Object>& served) override;
};
