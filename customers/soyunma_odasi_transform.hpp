// The changing room: its list of customers, and its object's children as the places.
#pragma once

#include <vector>

#include "runtime/core/component.hpp"
#include "runtime/core/object.hpp"

class SoyunmaOdasiTransform : public rt::Component {
  public:
    std::vector<rt::Ref<rt::Object>>
        Giyinenler;  // customers sent here and not yet out, in order of admission

    static rt::Ref<SoyunmaOdasiTransform> instance;

    void awake() override;
};
