#include "frame/ui_manager.hpp"

#include "frame/end_panel.hpp"
#include "frame/game_panel.hpp"
#include "frame/level_manager.hpp"
#include "frame/main_panel.hpp"
#include "frame/require.hpp"
#include "frame/singleton.hpp"
#include "frame/tutorial_panel.hpp"

namespace QelTemplate {

rt::Ref<UIManager> UIManager::instance;

void UIManager::awake() {
    register_scene_singleton(*this);
}

void UIManager::start() {
    require(mainPanel, "UIManager.mainPanel").Active(true);
    require(gamePanel, "UIManager.gamePanel").Active(false);
    require(endPanel, "UIManager.endPanel").Active(false);
    require(tutorialPanel, "UIManager.tutorialPanel").Active(false);

    LevelManager& level = require(LevelManager::instance, "LevelManager");
    rt::Ref<UIManager> self(this);
    level.startEvent.AddListener([self] {
        if (self) self->StartGame();
    });
    level.endGameEvent.AddListener([self](bool success) {
        if (self) self->EndGame(success);
    });
}

void UIManager::StartGame() {
    require(gamePanel, "UIManager.gamePanel").ActiveSmooth(true, 0.5f);
    require(mainPanel, "UIManager.mainPanel").ActiveSmooth(false, 0.5f);
}

// The game panel comes back once the end panel has gone: a fade is not kept, so showing it at once could
// be undone by the end's own hide of it still running.
void UIManager::ContinueGame() {
    rt::Ref<UIManager> self(this);
    require(endPanel, "UIManager.endPanel").ActiveSmooth(false, 0.5f, [self] {
        if (self && self->gamePanel) self->gamePanel->ActiveSmooth(true, 0.5f);
    });
}

void UIManager::EndGame(bool success) {
    EndPanel& end = require(endPanel, "UIManager.endPanel");
    end.ActiveSmooth(true, 0.5f);
    require(gamePanel, "UIManager.gamePanel").ActiveSmooth(false, 0.5f);
    if (success)
        end.Success();
    else
        end.Fail();
}

}  // namespace QelTemplate
