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

    static constexpr double spawn_seconds = 4.5;
    static constexpr int most_waiting_before_spawn = 2;  // so at most three wait
    static constexpr float player_rate = 0.4f;           // per second, per physics step
    static constexpr float greeter_rate = 0.2f;          // per second, per frame
    static constexpr double sign_seconds = 2.0;

    void awake() override;
    void start() override;
    void update() override;
    void on_trigger_stay(rt::Collider& other) override;

    void geciktir();
    void CreateCustomer();
    rt::Routine MusteriCreate();

  private:
    void admit_head();
    void fill_head(float amount);
    void show_capacity_sign();
};
