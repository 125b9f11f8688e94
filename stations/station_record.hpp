// The occupancy record that every station object carries: who trains there and whether it is reserved.
// The families share it; each family has its own component type (made from the family table) so that each
// has its own `instance` and its own name in content.
#pragma once

#include <vector>

#include "frame/contract.hpp"
#include "frame/singleton.hpp"
#include "runtime/core/component.hpp"
#include "runtime/core/object.hpp"

class StationRecord : public rt::Component {
  public:
    std::vector<rt::Ref<rt::Object>> Working;  // walkers handed over here and not yet released (at most one)
    bool isFull = false;                       // reserved by the slot allocation
};

template <QelTemplate::contract::StationFamily::Id F>
class FamilyRecord final : public StationRecord {
  public:
    static constexpr const QelTemplate::contract::StationFamily& family = QelTemplate::contract::family(F);
    static rt::Ref<FamilyRecord> instance;

    void awake() override { QelTemplate::register_scene_singleton(*this); }
};

template <QelTemplate::contract::StationFamily::Id F>
rt::Ref<FamilyRecord<F>> FamilyRecord<F>::instance;

// The bench press's record, under the name content gives it.
using BencPressReach = FamilyRecord<QelTemplate::contract::StationFamily::BencPress>;
