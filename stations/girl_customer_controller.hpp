// A training model: trains with a progress bar, may get stuck, and releases its station when done.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/core/component.hpp"
#include "runtime/core/object.hpp"

namespace rt {
class Animator;
}

class GirlCustomerController : public rt::Component {
  public:
    enum class CustomerState : std::int32_t { Bicycle = 0, Run = 1, BenchPress = 2, Dumbell = 3 };

    bool teksefer = false;
    bool teksefer2 = false;
    rt::Ref<rt::Object> trainingslider;  // the object of the model's progress bar
    rt::Ref<rt::Animator> Anim;
    CustomerState customerState = CustomerState::Bicycle;  // the exercise, also its animation trigger
    std::int32_t SakatlikDurumu = 0;                       // 0 stuck at 0.75, 1 stuck at 0.3, 2 or 3 never
    bool isSakatlandimi = false;                           // stuck
    std::vector<rt::Ref<rt::Object>> Emoji;                // entry 0 plays when stuck
    rt::Ref<rt::Object> HadiHadiButon;                     // hidden by the release

    static rt::Ref<GirlCustomerController> instance;

    void SetFalse();
    void AnimasyonuDevamEttir();
    void RandomSakatlikNo();
};
