// The player's level and the frame money for the whole run, and scene loading. A persistent singleton;
// DataManager must have been created first (the scene orders them so).
#pragma once

#include <string>

#include "runtime/core/component.hpp"
#include "runtime/core/ref.hpp"

namespace QelTemplate {

class GameManager : public rt::Component {
  public:
    static rt::Ref<GameManager> instance;

    int level = -1;  // -1: the scene sets no level, the stored one is used
    int levelCount = 10;
    int levelLoopFrom = 3;
    int money = 0;
    bool simulatePhone = false;  // on a desktop, handle levels as a phone does

    void awake() override;
    void start() override;

    void GetDependencies();
    void AddMoney(int amount);
    void LevelUp();
    void RestartScene();
    void OpenScene(int sceneIndex);
    void OpenScene(const std::string& sceneName);

    // Running on Android or iPhone, or pretending to.
    bool PhoneRules() const;
};

}  // namespace QelTemplate
