// A training model: trains with a progress bar, may get stuck, and releases its station when done.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/core/component.hpp"
#include "runtime/core/object.hpp"

namespace rt {
class Animator;
class ProgressBar;
}  // namespace rt

class StationRecord;

class GirlCustomerController : public rt::Component {
  public:
    enum class CustomerState : std::int32_t { Bicycle = 0, Run = 1, BenchPress = 2, Dumbell = 3 };

    bool teksefer = false;   // the bar reached 1 and the release is pending
    bool teksefer2 = false;  // the stuck check fired in this run
    rt::Ref<rt::Object> trainingslider;  // the object of the model's progress bar
    rt::Ref<rt::Animator> Anim;
    CustomerState customerState = CustomerState::Bicycle;  // the exercise, also its animation trigger
    std::int32_t SakatlikDurumu = 0;                       // 0 stuck at 0.75, 1 stuck at 0.3, 2 or 3 never
    bool isSakatlandimi = false;                           // stuck
    std::vector<rt::Ref<rt::Object>> Emoji;                // entry 0 plays when stuck
    rt::Ref<rt::Object> HadiHadiButon;                     // hidden by the release

    static rt::Ref<GirlCustomerController> instance;
    static constexpr float rate = 0.07f;  // bar per second while not stuck

    void awake() override;
    void on_enable() override;
    void start() override;
    void update() override;

    void SetFalse();
    void AnimasyonuDevamEttir();
    void RandomSakatlikNo();

    // The bar help presses push; null before the first frame.
    rt::ProgressBar* bar() const;
    // The occupancy record of the station this model stands for, found by the model's name.
    StationRecord* station_record() const;

  private:
    void finish();
    void check_stuck();
};
