// The occupancy record of a bench press.
#pragma once

#include "stations/station_record.hpp"

class BencPressReach : public StationRecord {
  public:
    static rt::Ref<BencPressReach> instance;

    void awake() override;
};
