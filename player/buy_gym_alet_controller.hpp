// The station purchase-zone registry, by family and index.
#pragma once

#include <vector>

#include "runtime/core/component.hpp"
#include "runtime/core/object.hpp"

struct StationFamily;

class BuyGymAletController : public rt::Component {
  public:
    std::vector<rt::Ref<rt::Object>> BUYkosubantlari;
    std::vector<rt::Ref<rt::Object>> BUYbisikletler;
    std::vector<rt::Ref<rt::Object>> BUYbenchpressler;
    std::vector<rt::Ref<rt::Object>> BUYdumbeller;

    static rt::Ref<BuyGymAletController> instance;

    // The zone list of a family (BUYkosubantlari, ...): entry k buys station k.
    std::vector<rt::Ref<rt::Object>>& zones(const StationFamily& family);

    void awake() override;
};
