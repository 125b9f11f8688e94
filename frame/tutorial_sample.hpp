// The frame's one concrete tutorial: "TAP & HOLD TO CONTROL" with a pulsing text and a tapping hand,
// shown at each scene start until it has been closed once.
#pragma once

#include "frame/tutorial_base.hpp"
#include "runtime/tween/tween.hpp"

namespace QelTemplate {

class TutorialSample : public TutorialBase {
  public:
    static constexpr const char* count_key_name = "tutorial-sample";
    static constexpr const char* instruction = "TAP & HOLD TO CONTROL";

    void awake() override;
    void start() override { ShowTutorial(); }

    void ShowTutorial();
    // Bound in the scene to the start of play, so the tap that starts also closes the hint. Closes once.
    void KillTutorial();

  private:
    rt::Sequence tween;
    bool closing_ = false;
};

}  // namespace QelTemplate
