// The outfit switcher on a training model; dresses it like the customer it replaces.
#pragma once

#include <string>
#include <vector>

#include "runtime/core/component.hpp"
#include "runtime/core/object.hpp"

class UstDegistirm2 : public rt::Component {
  public:
    rt::Ref<rt::Object> GirlHair;
    rt::Ref<rt::Object> BoyHair;
    std::vector<std::string> SporcuErkek;  // material paths
    std::vector<std::string> SporcuKiz;
    bool isGirl = false;

    static rt::Ref<UstDegistirm2> instance;

    void awake() override;
    void on_enable() override;
};
