// Where each family's stations stand in the scene, as the stations' own code asks for them. The gym's
// registry (player/GymAletleri) keeps the lists and answers; its folder stands above this one, so the
// slot allocation and the training models ask through this and never name the registry.
#pragma once

#include "runtime/core/component.hpp"
#include "runtime/core/object.hpp"
#include "stations/station_families.hpp"

class StationDirectory : public rt::Component {
  public:
    static rt::Ref<StationDirectory> instance;

    // Station k of a family, or null when the list has no such entry.
    virtual rt::Object* station(const StationFamily& family, int k) = 0;
};
