// Switches the four panels on the level's events: the main panel before play, the game panel during
// play, the end panel after. A scene singleton.
#pragma once

#include "runtime/core/component.hpp"
#include "runtime/core/ref.hpp"

namespace QelTemplate {

class MainPanel;
class GamePanel;
class EndPanel;
class TutorialPanel;

class UIManager : public rt::Component {
  public:
    static rt::Ref<UIManager> instance;

    rt::Ref<MainPanel> mainPanel;
    rt::Ref<GamePanel> gamePanel;
    rt::Ref<EndPanel> endPanel;
    rt::Ref<TutorialPanel> tutorialPanel;

    void awake() override;
    void start() override;

    void StartGame();
    void EndGame(bool success);
    // After an end card that lets play go on: the end panel fades out, then the game panel fades in.
    void ContinueGame();
};

}  // namespace QelTemplate
