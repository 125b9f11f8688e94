// The avatar: joystick movement, the drink service, collecting at the cash desk, help zones and cheering.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "frame/journey.hpp"
#include "runtime/core/object.hpp"
#include "runtime/physics/collider.hpp"
#include "runtime/routines/routine.hpp"

namespace rt {
class Animator;
}

class PlayerController : public journey::StationHelp {
  public:
    static constexpr int drink_price = 50;  // paid for each drink served at the bar

    rt::Ref<rt::Rigidbody> rb;              // taken from the avatar before the first frame
    rt::Ref<rt::Object> joystick;           // the on-screen joystick control
    float speed = 6.0f;                     // metres per second
    rt::Ref<rt::Animator> anim;             // taken from the avatar before the first frame
    bool teksefer = false;                  // resting state applied
    rt::Ref<rt::Object> CurrentHadiSlider;  // progress bar of the model last offered for cheering
    rt::Ref<rt::Object> HadiHadiButton;     // the cheering button, shown in an occupied help zone
    bool teksefer2 = false;                 // drink served at the drink spot has been paid
    bool teksefer3 = false;                 // drink served automatically has been paid
    rt::Ref<rt::Object> MoneyMoneySpawn;    // where the drink bills fly to
    rt::Ref<rt::Object> DrinkMoneySpawn;    // where the drink bills start
    std::int32_t drinkMoneySayaci = 0;      // bills sent in the current drink-bill burst
    std::int32_t hadiint = 0;               // the family helped last (its row's hadiint)

    static rt::Ref<PlayerController> instance;

    void awake() override;
    void start() override;
    void update() override;
    void on_trigger_enter(rt::Collider& other) override;
    void on_trigger_stay(rt::Collider& other) override;
    void on_trigger_exit(rt::Collider& other) override;

    void DrinkSonrasiGezmeGecikme();
    void HadiHadi();

    bool helping_elsewhere(const rt::Component& model) const override;
    void end_help() override;

  private:
    // The joystick's (H, V), snapped where the control snaps.
    glm::vec2 stick() const;
    // Returns false on the one frame the avatar comes to rest: the rest of that frame's work is skipped.
    bool movement_step();
    void collect_at_desk(rt::Collider& volume);

    // Service actions (player_service.cpp).
    void automatic_drink_service();
    void manual_drink_service(rt::Collider& volume);
    // Raises the head drinker's bar; pays when this raise brought it to 1 and no drink is paid yet.
    void serve_head(float amount, bool& guard);
    void pay_drink(bool& guard, rt::Object& drinker);
    rt::Routine drink_bill_burst();
    void offer_help(rt::Collider& volume);
    rt::Ref<rt::Object> served_;  // the drinker whose drink was paid, until its after-drink step
};
