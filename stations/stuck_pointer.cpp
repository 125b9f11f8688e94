/*
 * Rebuilds the edge pointer's target list on each update from the models that StuckMarker::marks
 * accepts.
 */
#include "stations/stuck_pointer.hpp"

#include "frame/edge_pointer.hpp"
#include "runtime/core/object.hpp"
#include "stations/girl_customer_controller.hpp"
#include "stations/station_families.hpp"
#include "stations/stuck_marker.hpp"
#include "stations/training_models.hpp"

void StuckPointer::update() {
    auto* pointer = get_component<QelTemplate::EdgePointer>();
    if (!pointer) return;
    // Cleared before the instance check, so missing TrainingModels leave no old targets behind.
    pointer->targets.clear();
    TrainingModels* models = TrainingModels::instance.get();
    if (!models) return;
    for (const StationFamily& family : kStationFamilies)
        for (auto& model : models->models(family)) {
            // A released model is hidden with isSakatlandimi possibly still set and teksefer
            // cleared, so marks() alone would accept it.
            if (!model || !model->active_in_hierarchy()) continue;
            const auto* girl = model->get_component<GirlCustomerController>();
            if (girl && StuckMarker::marks(*girl)) pointer->targets.push_back(model);
        }
}
