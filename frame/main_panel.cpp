/*
 * Fills the level and money labels at start and raises the level's start event on a press.
 */
#include "frame/main_panel.hpp"

#include <string>

#include "frame/game_manager.hpp"
#include "frame/level_manager.hpp"
#include "frame/require.hpp"
#include "runtime/ui/text.hpp"

namespace QelTemplate {

void MainPanel::start() {
    // Copied once: later changes to these values are not followed here.
    const GameManager& game = require(GameManager::instance, "GameManager");
    require(levelText, "MainPanel.levelText").text = "LEVEL " + std::to_string(game.level);
    require(moneyText, "MainPanel.moneyText").text = std::to_string(game.money);
}

void MainPanel::OnPressStart() {
    require(LevelManager::instance, "LevelManager").startEvent.Invoke();
}

}  // namespace QelTemplate
