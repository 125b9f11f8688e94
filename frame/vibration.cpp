/*
 * Reads the stored switch at each call, so a change takes effect from the next pulse on.
 */
#include "frame/vibration.hpp"

#include "frame/data_manager.hpp"
#include "runtime/platform/haptics/haptics_service.hpp"

namespace QelTemplate {

void Vibrate(rt::World& world, const PulseKind& kind) {
    const DataManager* data = DataManager::instance.get();
    if (!data || !data->vibration) return;
    world.service<rt::HapticsService>().pulse(kind.what, kind.milliseconds);
}

}  // namespace QelTemplate
