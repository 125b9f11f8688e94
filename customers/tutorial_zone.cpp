#include "customers/tutorial_zone.hpp"

#include "customers/tutorial_manager.hpp"
#include "frame/contract.hpp"
#include "runtime/core/world.hpp"
#include "runtime/physics/collider.hpp"

namespace {
void show(const rt::Ref<rt::Object>& o) {
    if (o) o->set_active(true);
}
}  // namespace

void tutorial1::on_trigger_enter(rt::Collider& other) {
    if (!other.object().compare_tag(QelTemplate::contract::tags::Player)) return;
    TutorialManager::advance(world());
    // Each zone counts once.
    object().set_active(false);
    switch (const int level = TutorialManager::level(world())) {
        case 1:
            show(tutorial2);
            break;
        case 2:
            show(tutorial3);
            break;
        case 3:
            show(tutorial4);
            break;
        default:
            // Finished trainings advance the counter too, so it may already have passed 6 when the player
            // reaches this zone: the tutorial still ends here.
            if (level >= last_level) {
                // Every hint of the tutorial goes with it, also those outside the manager.
                if (tutorialManager)
                    if (auto* manager = tutorialManager->get_component<TutorialManager>())
                        for (auto& o : manager->firstRunOnly)
                            if (o) world().destroy(*o);
                if (tutorialManager) world().destroy(*tutorialManager);
                if (tutorialCanvas) world().destroy(*tutorialCanvas);
            }
            break;
    }
}
