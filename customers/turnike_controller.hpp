// The turnstile: spawns customers, keeps the waiting line and admits its head.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/core/component.hpp"
#include "runtime/core/object.hpp"
#include "runtime/routines/routine.hpp"

class TurnikeController : public rt::Component {
  public:
    std::vector<rt::Ref<rt::Object>> Bekleyenler;  // the waiting line, head first
    std::int32_t icerdekiMusteriSayisi = 0;        // customers admitted and not yet paid
    rt::Ref<rt::Object> CustomerSpawn;             // where new customers appear
    bool teksefer = false;                         // an admission is being carried out
    bool teksefer2 = false;                        // the capacity sign is showing
    rt::Ref<rt::Object> kapasitedoluanim;          // the capacity sign, with its animator
    rt::Ref<rt::Object> kapasitedolutext;          // the capacity text

    static rt::Ref<TurnikeController> instance;

    void geciktir();
    void CreateCustomer();
    rt::Routine MusteriCreate();
};
