#include "frame/journey.hpp"

#include "runtime/core/world.hpp"

namespace journey {

rt::Ref<DrinkLine> DrinkLine::instance;
rt::Ref<StationHelp> StationHelp::instance;
rt::Ref<FirstRunTutorial> FirstRunTutorial::instance;

namespace {

// Keeps the counter of a manager that has gone, for the scene it belonged to.
struct LeftoverTutorialLevel : rt::Service {
    explicit LeftoverTutorialLevel(rt::World&) {}
    int level = 0;
    int topUp = 0;
};

}  // namespace

void FirstRunTutorial::on_destroy() {
    // `instance` already reads as null here: this manager's object is being destroyed.
    if (!instance || instance.get() == this) {
        auto& leftover = world().service<LeftoverTutorialLevel>();
        leftover.level = tutorialLevel;
        leftover.topUp = topUp_;
    }
}

int FirstRunTutorial::top_up(rt::World& world) {
    if (auto* manager = instance.get()) return manager->topUp_;
    return world.service<LeftoverTutorialLevel>().topUp;
}

int FirstRunTutorial::level(rt::World& world) {
    if (auto* manager = instance.get()) return manager->tutorialLevel;
    return world.service<LeftoverTutorialLevel>().level;
}

void FirstRunTutorial::advance(rt::World& world) {
    if (auto* manager = instance.get())
        ++manager->tutorialLevel;
    else
        ++world.service<LeftoverTutorialLevel>().level;
}

}  // namespace journey
