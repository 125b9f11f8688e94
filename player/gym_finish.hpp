// The full gym's finish: when the last item the gym sells appears, confetti bursts over the avatar, a
// fanfare plays and a banner pops up; a moment later the end panel tells the player's figures (the time
// it took to fill the gym, the customers served, the money earned). The panel is shown once per save; a
// save whose gym was filled before it could be shown shows it when play starts. Play goes on after it.
#pragma once

#include <string>

#include "runtime/core/component.hpp"
#include "runtime/core/object.hpp"

class GymFinish : public rt::Component {
  public:
    rt::Ref<rt::Object> confetti;  // its children's particle effects burst together
    rt::Ref<rt::Object> banner;    // a canvas object, inactive until the finish
    rt::Ref<rt::Object> figures;   // the text on the end panel's success card
    float panelDelay = 3.0f;       // seconds of celebration before the end panel
    float confettiHeight = 2.5f;   // above the avatar
    bool teksefer = false;         // the finish has begun

    static rt::Ref<GymFinish> instance;

    void awake() override;
    void update() override;

    // Told by a purchase zone whenever its item appears.
    void purchase_completed();

    // The three lines the end panel shows, from the store.
    std::string figures_text() const;

  private:
    void celebrate();
    rt::Routine show_panel_later();
    bool lookedAtStart_ = false;
};
