// The first-run tutorial's reactions to its step counter. The counter itself (`tutorialLevel`, level(),
// advance(), top_up()) is kept by the journey's interface in frame/journey.hpp, since the training models
// and the purchase zones, below this folder, move and read it too.
#pragma once

#include <vector>

#include "frame/journey.hpp"
#include "runtime/core/object.hpp"

class TutorialManager : public journey::FirstRunTutorial {
  public:
    rt::Ref<rt::Object> canvas1;
    rt::Ref<rt::Object> canvas2;
    rt::Ref<rt::Object> canvas3;
    rt::Ref<rt::Object> canvas4;
    rt::Ref<rt::Object> canvas5;
    rt::Ref<rt::Object> canvas6;
    rt::Ref<rt::Object> Tutorial5;  // shown at counter 5
    bool teksefer = false;
    bool teksefer2 = false;
    // First-run content that does not sit under the manager (the zones and hints, the overlay): removed
    // with the manager when a later run starts, so none of it shows or reacts, and when the tutorial ends.
    std::vector<rt::Ref<rt::Object>> firstRunOnly;
    // Hints about helping the stuck trainee: hidden once the first training has finished (counter 4).
    std::vector<rt::Ref<rt::Object>> helpHints;
    // One arrow for every step, so the player always has one to follow: shown while the tutorial customer
    // waits at the turnstile to be let in; shown once it is in (the help step); shown once the first
    // training has finished (the way to the cash desk).
    std::vector<rt::Ref<rt::Object>> admitHints;
    std::vector<rt::Ref<rt::Object>> admittedHints;
    std::vector<rt::Ref<rt::Object>> helpedHints;
    bool teksefer3 = false;  // the admitted hints are shown
    bool teksefer4 = false;  // the helped hints are shown

    static rt::Ref<TutorialManager> instance;

    void awake() override;
    void start() override;
    void update() override;

    // Called by a purchase zone the avatar has entered, before it checks the price. When the zone sells
    // the locker or bench press the tutorial still needs and the balance cannot pay for what it still
    // needs, the balance is topped up by that shortfall: once per first run, so money spent elsewhere
    // cannot lock a new player out, nor can the top-up be drawn on again and again. Given on the zone
    // itself, the money goes where it is meant for; what is left is what the other item costs.
    void cover_shortfall(const rt::Object& zone) override;

  private:
    // The tutorial customer has come through the turnstile.
    bool customer_let_in() const;
    void show_step_hints();
    // Whether the tutorial customer can be admitted and has a bench press to go to.
    bool tutorial_needs_bought() const;
    bool toppedUp_ = false;  // the first run's one top-up has been given
};
