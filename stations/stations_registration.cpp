#include "stations/stations_registration.hpp"

#include "runtime/reflect/registry.hpp"
#include "stations/benc_press_reach.hpp"
#include "stations/bisiklet_reach.hpp"
#include "stations/child_maker.hpp"
#include "stations/dolu_controller.hpp"
#include "stations/dumbell_reach.hpp"
#include "stations/girl_customer_controller.hpp"
#include "stations/kosu_bandi_reach.hpp"
#include "stations/stuck_marker.hpp"
#include "stations/stuck_pill.hpp"
#include "stations/stuck_pointer.hpp"
#include "stations/training_models.hpp"

namespace {

template <class Record>
void add_record(rt::Registry& reg, const char* name) {
    reg.add<Record>(name).field("Working", &Record::Working).field("isFull", &Record::isFull);
}

}  // namespace

void register_stations_types(rt::Registry& reg) {
    add_record<KosuBandiReach>(reg, "KosuBandiReach");
    add_record<BisikletReach>(reg, "BisikletReach");
    add_record<BencPressReach>(reg, "BencPressReach");
    add_record<DumbellReach>(reg, "DumbellReach");
    using CustomerState = GirlCustomerController::CustomerState;
    reg.enumeration<CustomerState>("CustomerState", {{"Bicycle", CustomerState::Bicycle},
                                                     {"Run", CustomerState::Run},
                                                     {"BenchPress", CustomerState::BenchPress},
                                                     {"Dumbell", CustomerState::Dumbell}});
    reg.add<DoluController>("DoluController").field("isFull", &DoluController::isFull);
    reg.add<TrainingModels>("TrainingModels")
        .field("KosuBandiGirls", &TrainingModels::KosuBandiGirls)
        .field("BisikletGirls", &TrainingModels::BisikletGirls)
        .field("BencPressGirls", &TrainingModels::BencPressGirls)
        .field("DambilGirls", &TrainingModels::DambilGirls)
        .field("hastasayisi", &TrainingModels::hastasayisi)
        .field("hastasayisitext", &TrainingModels::hastasayisitext);
    reg.add<ChildMaker>("ChildMaker").field("Parent", &ChildMaker::Parent);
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
