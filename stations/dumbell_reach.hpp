// The occupancy record of a dumbbell station.
#pragma once

#include "stations/station_record.hpp"

class DumbellReach : public StationRecord {
  public:
    static rt::Ref<DumbellReach> instance;

    void awake() override;
};
