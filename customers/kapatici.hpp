// Shows its hint only during the first run.
#pragma once

#include "runtime/core/component.hpp"
#include "runtime/core/object.hpp"

class kapatici : public rt::Component {
  public:
    rt::Ref<rt::Object> helpcustomer;

    void on_enable() override;
};
