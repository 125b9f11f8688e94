#include "frame/game_manager.hpp"

#include "frame/analytics.hpp"
#include "frame/data_manager.hpp"
#include "frame/singleton.hpp"
#include "runtime/core/input.hpp"
#include "runtime/core/world.hpp"

namespace QelTemplate {

rt::Ref<GameManager> GameManager::instance;

void GameManager::awake() {
    if (register_persistent(*this)) GetDependencies();
}

void GameManager::start() {
    // Only the registered manager gets here (a duplicate is gone before its first frame), and it starts
    // once per run; the client itself also refuses a second initialisation.
    world().service<AnalyticsClient>().initialise();
}

bool GameManager::PhoneRules() const {
    return simulatePhone || rt::PlatformInfo::is_android() || rt::PlatformInfo::is_iphone();
}

void GameManager::GetDependencies() {
    // A level set in the scene is a fixed test level, kept on a desktop.
    if (PhoneRules() || level == -1) level = DataManager::instance->level;
    money = DataManager::instance->money;
}

void GameManager::AddMoney(int amount) {
    money += amount;
    DataManager::instance->SetMoney(money);
}

void GameManager::LevelUp() {
    level += 1;
    DataManager::instance->SetLevel(level);
}

void GameManager::RestartScene() {
    world().load_scene(world().active_scene_index());
}

void GameManager::OpenScene(int sceneIndex) {
    world().load_scene(sceneIndex);
}

void GameManager::OpenScene(const std::string& sceneName) {
    world().load_scene(sceneName);
}

}  // namespace QelTemplate
