// A walking customer: follows the destinations other components give it and reacts to the volumes it enters.
#pragma once

#include <cstdint>
#include <vector>

#include "frame/journey.hpp"
#include "runtime/core/object.hpp"
#include "stations/station_families.hpp"

namespace rt {
class Animator;
class NavAgent;
class Collider;
}  // namespace rt

class ActiveBoyController : public journey::Walker {
  public:
    rt::Ref<rt::Object> tranformParticle;  // the object of the transformation effect
    rt::Ref<rt::NavAgent> Agent;           // taken from the walker before the first frame
    std::vector<rt::Ref<rt::Object>> TurnikeTarget;
    std::vector<rt::Ref<rt::Object>> SoyunmaOdasiTarget;
    std::vector<rt::Ref<rt::Object>> DrinkTarget;
    rt::Ref<rt::Animator> anim;  // taken from the walker before the first frame
    std::int32_t random = 0;     // the activity last drawn
    std::int32_t random2 = 0;
    std::int32_t random3 = 0;
    std::int32_t random4 = 0;
    rt::Ref<rt::Object> characterGym;  // the body model with the outfit switcher
    bool idleiptal = false;
    bool teksefer1 = false;
    bool teksefer2 = false;
    bool teksefer3 = false;                     // dressed
    bool teksefer4 = false;                     // station arrival guard
    std::vector<rt::Ref<rt::Object>> emojiler;  // emoji effects; entry 4 plays when leaving
    rt::Ref<rt::Object> ustdegistirmeComp;      // carries the outfit switcher
    bool isExit = false;                        // leaving
    bool yardimEdildiMi = false;

    static rt::Ref<ActiveBoyController> instance;

    static constexpr double collider_delay = 1.5;  // after each activation
    static constexpr float changing_rate = 0.35f;  // per second, per physics step
    static constexpr int exit_emoji = 4;

    void awake() override;
    void on_enable() override;
    void start() override;
    void update() override;
    void on_trigger_enter(rt::Collider& other) override;
    void on_trigger_stay(rt::Collider& other) override;
    void on_trigger_exit(rt::Collider& other) override;

    void geciktir();
    void StartTargetSelect();
    void sira0();
    void sira1();
    void GYMexit() override;
    void GoToSoyunmaOdasi();
    void GoToDrink();
    void drinksira1();
    void drinksira2();
    void drinksira3();
    void DrinkSonraRandomGezme();
    // Arrival at a station, run after the changing-room step for every volume the walker stays in
    // (walker_arrival.cpp, with the handoffs).
    void arrival_step(rt::Collider& volume);
    // The handoff to training model k of a family; registered once per station under the model's name.
    void handoff(const StationFamily& family, int k);
    // A leaving walker entering the cash desk is counted out of the gym there, once in its life, and pays
    // if it trained or had a drink (walker_leaving.cpp).
    void pay_at_desk(rt::Object& desk);
    bool has_paid() const { return paid_; }
    bool counted_out() const { return countedOut_; }
    bool trained() const { return teksefer4; }
    // Its drink was paid for at the bar.
    void drink_served() override { drank_ = true; }
    bool drank() const { return drank_; }

  private:
    bool paid_ = false;
    bool countedOut_ = false;
    bool drank_ = false;
    void walk_to(const std::vector<rt::Ref<rt::Object>>& points, std::size_t index);
    void changing_room_step(float dt);
    // The activity choice; false when the drawn family had no room.
    bool choose_station();
    void join_drink_line();
    void set_bar(float value);
};
