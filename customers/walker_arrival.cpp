// The walker's arrival at a station and the handoff to the station's training model.
#include "customers/active_boy_controller.hpp"
#include "customers/ust_degistirm2.hpp"
#include "customers/ust_degistirme.hpp"
#include "frame/contract.hpp"
#include "player/gym_aletleri.hpp"
#include "runtime/anim/animator.hpp"
#include "runtime/core/world.hpp"
#include "runtime/fx/particle_effect.hpp"
#include "runtime/physics/collider.hpp"
#include "stations/dolu_controller.hpp"
#include "stations/girl_customer_controller.hpp"
#include "stations/station_record.hpp"
#include "stations/training_models.hpp"

namespace contract = QelTemplate::contract;

namespace {
constexpr double handoff_delay = 1.0;
}

void ActiveBoyController::arrival_step(rt::Collider& volume) {
    const auto id = contract::match_station_name(contract::StationName::Arrival, volume.object().name);
    if (!id) return;
    // Only a walker on its way to train is taken in: one leaving, or one already handed over once (its
    // collider comes back inside its own arrival volume after the release), would hold the station with
    // nobody training there.
    if (isExit || teksefer4) return;
    const StationFamily& family = contract::family(id->family);
    GymAletleri* gym = GymAletleri::instance.get();
    rt::Object* station = gym ? gym->station(family, id->k) : nullptr;
    StationRecord* record = station ? station->get_component<StationRecord>() : nullptr;
    if (!record || !record->Working.empty()) return;

    if (rt::Object* spot = station->child(0))
        if (auto* dolu = spot->get_component<DoluController>()) dolu->isFull = false;
    if (auto* capsule = get_component<rt::CapsuleCollider>()) capsule->set_enabled(false);
    record->Working.emplace_back(&object());

    if (tranformParticle)
        if (auto* fx = tranformParticle->get_component<rt::ParticleEffect>()) fx->play();
    invoke(family.model_name(id->k), handoff_delay);
    idleiptal = true;
    teksefer4 = true;
    if (anim) anim->set_trigger(contract::anim::Transform);
}

void ActiveBoyController::handoff(const StationFamily& family, int k) {
    TrainingModels* models = TrainingModels::instance.get();
    if (!models) return;
    auto& list = models->models(family);
    if (k < 0 || k >= static_cast<int>(list.size()) || !list[k]) return;
    rt::Object& model = *list[k];

    const UstDegistirme* outfit =
        characterGym ? characterGym->get_component_in_children<UstDegistirme>(true) : nullptr;
    // Dressed before it is shown: the model dresses itself from this when it becomes active.
    if (auto* model_outfit = model.get_component_in_children<UstDegistirm2>(true))
        model_outfit->isGirl = outfit && outfit->isGirl;
    model.set_active(true);
    if (auto* trainer = model.get_component<GirlCustomerController>()) trainer->RandomSakatlikNo();
    object().set_active(false);
}
