// Re-parents its object under Parent before the first frame, keeping its placement.
#pragma once

#include "runtime/core/component.hpp"
#include "runtime/core/object.hpp"

class ChildMaker : public rt::Component {
  public:
    rt::Ref<rt::Object> Parent;
};
