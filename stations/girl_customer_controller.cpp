/*
 * Runs one training session on a model that is shown, trained, released and hidden again.
 * RandomSakatlikNo picks the plan that decides whether and where the run sticks, update() fills
 * the bar and checks that plan, and a full bar makes finish() schedule SetFalse. SetFalse frees
 * the station's record, sends the walker out, and resets the bar before hiding the model. The two
 * teksefer flags make the completion and the stuck check fire once per run, and TrainingModels
 * holds the stuck count shared by the models.
 */
#include "stations/girl_customer_controller.hpp"

#include <optional>
#include <string_view>

#include "frame/contract.hpp"
#include "frame/journey.hpp"
#include "runtime/anim/animator.hpp"
#include "runtime/core/world.hpp"
#include "runtime/fx/particle_effect.hpp"
#include "runtime/store/settings_store.hpp"
#include "runtime/ui/progress_bar.hpp"
#include "stations/station_directory.hpp"
#include "stations/station_families.hpp"
#include "stations/station_record.hpp"
#include "stations/training_models.hpp"

namespace contract = QelTemplate::contract;

rt::Ref<GirlCustomerController> GirlCustomerController::instance;

namespace {

constexpr double release_delay = 1.0;
constexpr int never_stuck_from = 2;  // plans 2 and 3

float threshold(std::int32_t plan) {
    // At 0.07 a second from an empty bar, 0.3 is reached after about 4.3 seconds and 0.75 after
    // about 10.7; an undisturbed run takes about 14.3.
    return plan == 1 ? 0.3f : 0.75f;
}

// The exercise's trigger is the state's own name, as the family table gives both.
std::optional<std::string_view> exercise_trigger(GirlCustomerController::CustomerState state) {
    for (const StationFamily& f : kStationFamilies)
        if (f.exercise_state == static_cast<int>(state)) return f.exercise;
    return std::nullopt;
}

void play(const rt::Ref<rt::Object>& o) {
    if (!o) return;
    if (auto* fx = o->get_component<rt::ParticleEffect>()) fx->play();
}

}  // namespace

void GirlCustomerController::awake() {
    // The first model to wake keeps the shared instance; later ones leave it alone.
    if (!instance) instance = this;
}

void GirlCustomerController::on_enable() {
    AnimasyonuDevamEttir();
}

void GirlCustomerController::start() {
    if (auto* found = object().get_component_in_children<rt::ProgressBar>(true))
        trainingslider = &found->object();
    Anim = get_component<rt::Animator>();
    AnimasyonuDevamEttir();
}

void GirlCustomerController::AnimasyonuDevamEttir() {
    // Before the first frame the animator is not known yet; start() fires the trigger then.
    if (!Anim) return;
    if (const auto trigger = exercise_trigger(customerState)) Anim->set_trigger(*trigger);
}

rt::ProgressBar* GirlCustomerController::bar() const {
    return trainingslider ? trainingslider->get_component<rt::ProgressBar>() : nullptr;
}

// Must run before each new trainee: SetFalse leaves isSakatlandimi and teksefer2 as they were, and
// a model still marked stuck would not fill its bar.
void GirlCustomerController::RandomSakatlikNo() {
    auto& store = world().service<rt::SettingsStore>();
    const int tutorial = store.get_int(contract::keys::tutorial);
    teksefer2 = false;
    isSakatlandimi = false;
    if (tutorial == 0) {
        // The first trainee of a new game always gets stuck early, so the player learns to help.
        SakatlikDurumu = 1;
        store.set_int(contract::keys::tutorial, 1);
    } else {
        // A draw of 0 or 1 leads to a stop, 2 or more never does.
        SakatlikDurumu = world().random().range_int(0, 4);
    }
}

void GirlCustomerController::update() {
    rt::ProgressBar* progress = bar();
    if (!progress) return;
    if (!isSakatlandimi)
        progress->set_value(progress->value() + rate * static_cast<float>(world().time().dt));
    // The bar stays at 1 until the release, so without this return each frame of the delay would
    // schedule another SetFalse.
    if (teksefer) return;
    // The exact compare relies on the bar clamping its value to 1; otherwise a step from 0.999
    // could pass 1 without ever equalling it.
    if (progress->value() == 1.0f) finish();
    check_stuck();
}

void GirlCustomerController::finish() {
    teksefer = true;
    if (auto* effect = object().get_component_in_children<rt::ParticleEffect>(true)) effect->play();
    invoke(contract::methods::SetFalse, release_delay);
    // RandomSakatlikNo stores 1 on the first run, so the tutorial advances only while that step is
    // still current.
    if (world().service<rt::SettingsStore>().get_int(contract::keys::tutorial) == 1)
        journey::FirstRunTutorial::advance(world());
}

void GirlCustomerController::check_stuck() {
    // The bar stays past the threshold once it has stuck, so teksefer2 keeps the shared count from
    // growing every frame.
    if (teksefer2 || SakatlikDurumu >= never_stuck_from || SakatlikDurumu < 0) return;
    const rt::ProgressBar* progress = bar();
    if (!progress || progress->value() < threshold(SakatlikDurumu)) return;
    if (!Emoji.empty()) play(Emoji[0]);
    teksefer2 = true;
    isSakatlandimi = true;
    if (auto* models = TrainingModels::instance.get()) ++models->hastasayisi;
}

StationRecord* GirlCustomerController::station_record() const {
    // The link to the station is the object's name: one that does not parse yields null, and
    // SetFalse then skips the station and its walker.
    const auto id = contract::match_station_name(contract::StationName::Model, object().name);
    StationDirectory* gym = StationDirectory::instance.get();
    if (!id || !gym) return nullptr;
    rt::Object* station = gym->station(contract::family(id->family), id->k);
    return station ? station->get_component<StationRecord>() : nullptr;
}

void GirlCustomerController::SetFalse() {
    if (StationRecord* record = station_record()) {
        // allocate_slot also wants Working empty before it hands the station out, so both are
        // cleared here.
        record->isFull = false;
        // The one help button and the camera belong to the player's current help: a release elsewhere
        // must not take them from a player helping at another station.
        journey::StationHelp* player = journey::StationHelp::instance.get();
        if (!player || !player->helping_elsewhere(*this)) {
            if (HadiHadiButon) HadiHadiButon->set_active(false);
            if (player) player->end_help();
        }
        if (!record->Working.empty()) {
            if (rt::Object* walker = record->Working.front().get()) {
                walker->set_active(true);
                if (auto* animator = walker->get_component<rt::Animator>())
                    animator->set_trigger(contract::anim::Walk);
                if (auto* customer = walker->get_component<journey::Walker>()) customer->GYMexit();
            }
            // Erased even when the walker no longer exists, since a leftover entry would make
            // allocate_slot count the station as taken.
            record->Working.erase(record->Working.begin());
        }
    }
    // The stuck count took 1 from this run, whatever became of the walker.
    if (isSakatlandimi)
        if (auto* models = TrainingModels::instance.get()) --models->hastasayisi;
    // A bar left at 1 would complete the next run on its first update.
    if (rt::ProgressBar* progress = bar()) progress->set_value(0.0f);
    teksefer = false;
    // Hidden last; showing the model again goes through on_enable, which fires the exercise
    // trigger anew.
    object().set_active(false);
}
