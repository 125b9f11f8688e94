// The occupancy record of a treadmill.
#pragma once

#include "stations/station_record.hpp"

class KosuBandiReach : public StationRecord {
  public:
    static rt::Ref<KosuBandiReach> instance;

    void awake() override;
};
