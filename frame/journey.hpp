// The customer journey's calls that go up the folders' order. The game folders stand in one order,
// frame < stations < player < customers, and each includes only the folders below it. Where a step is
// started below and carried out above (a finished training sends its walker out, the avatar serves the
// bar's line, a purchase zone asks the tutorial for money), the lower folder calls one of these and the
// component above implements it and registers as its `instance`.
#pragma once

#include <cstdint>

#include "runtime/core/component.hpp"
#include "runtime/core/object.hpp"

namespace rt {
class World;
}

namespace journey {

// A customer, as the stations and the avatar's drink service see it (customers/ActiveBoyController).
class Walker : public rt::Component {
  public:
    // Heads for the exit: the station it trained at has released it.
    virtual void GYMexit() = 0;
    // Its drink was paid for at the bar.
    virtual void drink_served() = 0;
};

// The drink bar's line, as the avatar's drink service sees it (customers/DrinkTargets).
class DrinkLine : public rt::Component {
  public:
    static rt::Ref<DrinkLine> instance;

    // The drinker being served: the head of the line, or null.
    virtual rt::Object* head() const = 0;
    // The after-drink step. Only the customer who was served moves on: while `served` still heads the
    // line the others move up a place and it leaves the line to draw its next activity; if it has left
    // the line meanwhile, the new head has not had its drink and nothing moves.
    virtual void after_drink(const rt::Ref<rt::Object>& served) = 0;
};

// The avatar's help, as a training model sees it when it releases its station (player/PlayerController).
class StationHelp : public rt::Component {
  public:
    static rt::Ref<StationHelp> instance;

    // Whether the shown help button belongs to a trainee other than `model` (the player helps there).
    virtual bool helping_elsewhere(const rt::Component& model) const = 0;
    // The help at the released station is over: the camera goes back to the normal view and the helped
    // bar is forgotten.
    virtual void end_help() = 0;
};

// The first-run tutorial, as the purchase zones and the training models see it
// (customers/TutorialManager). Its step counter outlives it: every later run removes the manager before
// its first frame, and the world keeps counting then.
class FirstRunTutorial : public rt::Component {
  public:
    std::int32_t tutorialLevel = 0;  // the step counter

    static rt::Ref<FirstRunTutorial> instance;

    // Called by a purchase zone the avatar has entered, before it checks the price.
    virtual void cover_shortfall(const rt::Object& zone) = 0;

    // The step counter, which zones and finished trainings advance; readable and writable after the
    // manager has been removed (only the manager's reactions stop then).
    static int level(rt::World& world);
    static void advance(rt::World& world);
    // What the top-up gave in this scene's first run (0 before it or without one); kept, like the
    // counter, after the manager has gone.
    static int top_up(rt::World& world);

    void on_destroy() override;

  protected:
    int topUp_ = 0;
};

}  // namespace journey
