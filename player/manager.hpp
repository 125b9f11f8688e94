// Grants the starting money during the first run.
#pragma once

#include "runtime/core/component.hpp"

class Manager : public rt::Component {
  public:
    static constexpr int starting_money = 800;

    void start() override;
};
