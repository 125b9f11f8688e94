// The station purchase-zone registry, by family and index.
#pragma once

#include <vector>

#include "frame/family_lists.hpp"
#include "runtime/core/component.hpp"
#include "runtime/core/object.hpp"

class BuyGymAletController : public rt::Component {
  public:
    QelTemplate::FamilyLists zone_lists;  // BUYkosubantlari, BUYbisikletler, ... by family

    static rt::Ref<BuyGymAletController> instance;

    // The zone list of a family: entry k buys station k.
    std::vector<rt::Ref<rt::Object>>& zones(const QelTemplate::contract::StationFamily& family) {
        return zone_lists[family];
    }
    const std::vector<rt::Ref<rt::Object>>& zones(const QelTemplate::contract::StationFamily& family) const {
        return zone_lists[family];
    }

    void awake() override;
};
