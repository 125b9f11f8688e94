// The two moments of a level as events: its start and its end (true for success). A scene singleton.
#pragma once

#include "frame/events.hpp"
#include "runtime/core/component.hpp"
#include "runtime/core/ref.hpp"

namespace QelTemplate {

class LevelManager : public rt::Component {
  public:
    static rt::Ref<LevelManager> instance;

    Event startEvent{*this};
    EndGameEvent endGameEvent{*this};

    void awake() override;
    void start() override { ConstructLevel(); }

    // The gym is one fixed scene: nothing is built per level.
    void ConstructLevel() {}
    void StartGame();
    // On a phone (or simulating one) the level goes up first, then the end is raised.
    void Success();
    void Fail();
};

}  // namespace QelTemplate
