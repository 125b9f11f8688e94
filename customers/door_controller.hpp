// A sliding double door watched by its own trigger volume.
#pragma once

#include "runtime/core/component.hpp"
#include "runtime/core/object.hpp"
#include "runtime/tween/tween.hpp"

class DoorController : public rt::Component {
  public:
    rt::Ref<rt::Object> kapi1;
    rt::Ref<rt::Object> kapi2;
    bool isOpen = false;

    // Local X of each leaf; the scene's doors were built for these.
    static constexpr float kapi1_open = 0.6810384f, kapi1_shut = -0.7166443f;
    static constexpr float kapi2_open = -6.462965f, kapi2_shut = -5.065283f;
    static constexpr double move_seconds = 0.7;

    void on_trigger_enter(rt::Collider& other) override;
    void on_trigger_stay(rt::Collider& other) override;
    void on_trigger_exit(rt::Collider& other) override;

    // Sends both leaves toward the positions for the current isOpen.
    void doorcontrol();

  private:
    // The player opens the second hall's door only once the hall is bought.
    bool opens_for_player_here() const;
    void open();
    rt::Tween move1, move2;
};
