/*
 * Adds the stations' component types to the reflection registry under the names content uses. The
 * record types and the CustomerState names are generated from kStationFamilies, so they follow the
 * table, while the other components are listed by hand. The strings are separate from the C++
 * identifiers, so renaming a member leaves its registered name unchanged.
 */
#include "stations/stations_registration.hpp"

#include <string>
#include <utility>
#include <vector>

#include "runtime/reflect/registry.hpp"
#include "stations/child_maker.hpp"
#include "stations/dolu_controller.hpp"
#include "stations/girl_customer_controller.hpp"
#include "stations/station_families.hpp"
#include "stations/station_record.hpp"
#include "stations/stuck_marker.hpp"
#include "stations/stuck_pill.hpp"
#include "stations/stuck_pointer.hpp"
#include "stations/training_models.hpp"

namespace {

// Works for a record type that has a static `family`; Working and isFull come from the
// StationRecord base.
template <class Record>
void add_record(rt::Registry& reg) {
    reg.add<Record>(std::string(Record::family.record_type))
        .field("Working", &Record::Working)
        .field("isFull", &Record::isFull);
}

// One record type per row of the family table, registered under the row's record_type.
template <std::size_t... I>
void add_records(rt::Registry& reg, std::index_sequence<I...>) {
    (add_record<FamilyRecord<kStationFamilies[I].family>>(reg), ...);
}

}  // namespace

void register_stations_types(rt::Registry& reg) {
    // FamilyRecord takes the family id as a template argument, so the row index must be a
    // compile-time constant and a plain loop will not do. For N rows the sequence is 0 to N-1, and
    // the fold registers them in table order.
    add_records(reg, std::make_index_sequence<kStationFamilies.size()>{});
    using CustomerState = GirlCustomerController::CustomerState;
    // Pairs the same exercise and exercise_state that exercise_trigger compares, so a state's
    // registered name is also its animation trigger.
    std::vector<std::pair<std::string, CustomerState>> exercises;
    for (const StationFamily& f : kStationFamilies)
        exercises.emplace_back(f.exercise, static_cast<CustomerState>(f.exercise_state));
    reg.enumeration<CustomerState>("CustomerState", std::move(exercises));
    reg.add<DoluController>("DoluController").field("isFull", &DoluController::isFull);
    auto models = reg.add<TrainingModels>("TrainingModels");
    // The builder is kept in a variable so that the family lists can be bound to it before the
    // plain fields are added.
    QelTemplate::bind_family_lists(models, &TrainingModels::model_lists, &StationFamily::model_list);
    models.field("hastasayisi", &TrainingModels::hastasayisi)
        .field("hastasayisitext", &TrainingModels::hastasayisitext);
    reg.add<ChildMaker>("ChildMaker").field("Parent", &ChildMaker::Parent);
    // trainingslider and Anim are not registered because start() looks them up on the model
    // itself.
    reg.add<GirlCustomerController>("GirlCustomerController")
        .field("teksefer", &GirlCustomerController::teksefer)
        .field("teksefer2", &GirlCustomerController::teksefer2)
        .field("customerState", &GirlCustomerController::customerState)
        .field("SakatlikDurumu", &GirlCustomerController::SakatlikDurumu)
        .field("isSakatlandimi", &GirlCustomerController::isSakatlandimi)
        .field("Emoji", &GirlCustomerController::Emoji)
        .field("HadiHadiButon", &GirlCustomerController::HadiHadiButon)
        .method("SetFalse", &GirlCustomerController::SetFalse)
        .method("AnimasyonuDevamEttir", &GirlCustomerController::AnimasyonuDevamEttir)
        .method("RandomSakatlikNo", &GirlCustomerController::RandomSakatlikNo);
    reg.add<StuckMarker>("StuckMarker")
        .field("mark", &StuckMarker::mark)
        .field("height", &StuckMarker::height)
        .field("bob", &StuckMarker::bob)
        .field("period", &StuckMarker::period);
    reg.add<StuckPointer>("StuckPointer");
    reg.add<StuckPill>("StuckPill").field("calm", &StuckPill::calm).field("alarm", &StuckPill::alarm);
}
