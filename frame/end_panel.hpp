// The panel at the end of a level: a success card or a fail card, brought in with a title drop and a
// continue button that grows with an overshoot.
#pragma once

#include "frame/panel.hpp"
#include "runtime/core/ref.hpp"

namespace rt {
class RectTransform;
}

namespace QelTemplate {

// One card. A plain value: copies refer to the same scene objects.
struct EndPanelContainer {
    rt::Ref<rt::RectTransform> self;  // activated to show the card
    rt::Ref<rt::RectTransform> title;
    rt::Ref<rt::RectTransform> continueButton;
};

class EndPanel : public Panel {
  public:
    EndPanelContainer success;
    EndPanelContainer fail;

    void Success();
    void Fail();
    void Appear(float duration = 0.75f);
    // Bound to the continue controls of both cards in the scene.
    void OnPressRestart();
    // Bound where play goes on after the card: the panel fades out and the game panel back in.
    void OnPressContinue();

    const EndPanelContainer& shown_card() const { return activePanel; }

    static constexpr float title_drop = 1000.0f;

  private:
    EndPanelContainer activePanel;
};

}  // namespace QelTemplate
