// The equipment registry: stations, lockers and staff by family and index; rebuilds the bought layout.
#pragma once

#include <vector>

#include "frame/family_lists.hpp"
#include "runtime/core/object.hpp"
#include "stations/station_directory.hpp"

class GymAletleri : public StationDirectory {
  public:
    static constexpr int locker_count = 8;  // lockers the changing room has room for

    QelTemplate::FamilyLists station_lists;        // kosubantlari, bisikletler, ... by family
    std::vector<rt::Ref<rt::Object>> dolaplar;     // lockers by purchase order
    std::vector<rt::Ref<rt::Object>> BUYdolaplar;  // locker zones; entry 8 is shown once all eight are bought
    rt::Ref<rt::Object> barmen;
    rt::Ref<rt::Object> buybarmen;
    rt::Ref<rt::Object> buysalon;
    rt::Ref<rt::Object> buyurcu;
    rt::Ref<rt::Object> BuyBuyurcu;

    static rt::Ref<GymAletleri> instance;

    // The station list of a family, by index.
    std::vector<rt::Ref<rt::Object>>& stations(const QelTemplate::contract::StationFamily& family) {
        return station_lists[family];
    }
    // Station k of a family, or null when the list has no such entry.
    rt::Object* station(const QelTemplate::contract::StationFamily& family, int k) override;

    void awake() override;
    void start() override;

    void BUYbuyurcuAC();

  private:
    void rebuild();
};
