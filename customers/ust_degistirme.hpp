// The outfit switcher on a customer's body model.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/core/component.hpp"
#include "runtime/core/object.hpp"

class UstDegistirme : public rt::Component {
  public:
    rt::Ref<rt::Object> GirlHair;
    rt::Ref<rt::Object> BoyHair;
    std::vector<std::string> SporcuErkek;  // material paths
    std::vector<std::string> SporcuKiz;
    std::vector<std::string> DisariErkek;
    std::vector<std::string> DisariKiz;
    // Set by the draw in start(); the handoff copies it to the training model, so both are dressed
    // alike.
    bool isGirl = false;
    std::int32_t randomSex = 0;  // 1 girl, 0 boy

    static rt::Ref<UstDegistirme> instance;

    void awake() override;
    void start() override;

    // Picks the list by isGirl, not always SporcuErkek, so start() must have made its draw first.
    void SporcuKiyafetiGiyErkek();
};
