// The occupancy record of a exercise bike.
#pragma once

#include "stations/station_record.hpp"

class BisikletReach : public StationRecord {
  public:
    static rt::Ref<BisikletReach> instance;

    void awake() override;
};
