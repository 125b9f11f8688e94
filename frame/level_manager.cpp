/*
 * Raises the level's start and end events from the scene's shared level manager.
 */
#include "frame/level_manager.hpp"

#include "frame/game_manager.hpp"
#include "frame/require.hpp"
#include "frame/singleton.hpp"

namespace QelTemplate {

rt::Ref<LevelManager> LevelManager::instance;

void LevelManager::awake() {
    register_scene_singleton(*this);
}

void LevelManager::StartGame() {
    startEvent.Invoke();
}

void LevelManager::Success() {
    // A missing GameManager throws here, before the end event is raised; Fail does not need one.
    if (require(GameManager::instance, "GameManager").PhoneRules()) GameManager::instance->LevelUp();
    endGameEvent.Invoke(true);
}

void LevelManager::Fail() {
    endGameEvent.Invoke(false);
}

}  // namespace QelTemplate
