/*
 * Runs the end celebration and then the end panel. It begins either at a purchase that leaves the
 * gym full or at the first update that finds the game panel active. Both paths meet in celebrate,
 * where teksefer keeps the other path from starting a second one. A routine then waits out
 * panelDelay, marks the store and calls Success on the level manager. The mark, not teksefer,
 * holds the panel back on later loads.
 */
#include "player/gym_finish.hpp"

#include <string>

#include "frame/contract.hpp"
#include "frame/game_panel.hpp"
#include "frame/level_manager.hpp"
#include "frame/singleton.hpp"
#include "frame/sound_manager.hpp"
#include "frame/ui_manager.hpp"
#include "player/full_gym.hpp"
#include "player/play_figures.hpp"
#include "runtime/core/world.hpp"
#include "runtime/fx/particle_effect.hpp"
#include "runtime/store/settings_store.hpp"
#include "runtime/tween/tween_service.hpp"
#include "runtime/ui/text.hpp"

namespace contract = QelTemplate::contract;
namespace keys = contract::keys;

rt::Ref<GymFinish> GymFinish::instance;

namespace {
constexpr double banner_pop_seconds = 0.5;
constexpr std::string_view fanfare = "success";
}  // namespace

void GymFinish::awake() {
    QelTemplate::register_scene_singleton(*this);
}

// A save whose gym is full but whose panel was never shown (the game closed during the celebration)
// gets its finish once play has started.
void GymFinish::update() {
    if (lookedAtStart_) return;
    const auto* ui = QelTemplate::UIManager::instance.get();
    // Tried again each frame until the panel is active in the hierarchy; only then is the single
    // look at start used up.
    if (!ui || !ui->gamePanel || !ui->gamePanel->object().active_in_hierarchy()) return;
    lookedAtStart_ = true;
    const auto& store = world().service<rt::SettingsStore>();
    if (!teksefer && gym_full(store) && store.get_int(keys::FinishShown) != 1) celebrate();
}

void GymFinish::purchase_completed() {
    if (teksefer || !gym_full(world().service<rt::SettingsStore>())) return;
    // A celebration begun by a purchase also settles the look at start, so update need not read
    // the store for it.
    lookedAtStart_ = true;
    celebrate();
}

void GymFinish::celebrate() {
    teksefer = true;
    if (confetti) {
        if (const rt::Object* avatar = world().find_with_tag(contract::tags::Player))
            confetti->set_position(avatar->position() + glm::vec3(0.0f, confettiHeight, 0.0f));
        for (const auto& burst : confetti->children())
            if (auto* fx = burst->get_component<rt::ParticleEffect>()) fx->play();
    }
    QelTemplate::PlaySound(fanfare);
    if (banner) {
        banner->set_active(true);
        // Scaled to zero first so that the tween has the whole way to grow; OutBack passes 1
        // briefly before settling there.
        banner->set_local_scale(glm::vec3(0.0f));
        world().service<rt::TweenService>().scale(*banner, 1.0f, banner_pop_seconds).ease(rt::Ease::OutBack);
    }
    start_routine(show_panel_later());
}

rt::Routine GymFinish::show_panel_later() {
    co_await rt::WaitSeconds(panelDelay);
    if (banner) banner->set_active(false);
    auto& store = world().service<rt::SettingsStore>();
    // Needed because purchase_completed does not read the mark: a save that already has it gets
    // the confetti and banner but no second panel.
    if (store.get_int(keys::FinishShown) == 1) co_return;
    // Marked before it shows: a store that refuses the mark shows the panel all the same, and again at a
    // later start, rather than never.
    try {
        store.set_int(keys::FinishShown, 1);
    } catch (const rt::StoreError& e) {
        world().log().warning(std::string("the finish could not be saved: ") + e.what());
    }
    if (figures)
        if (auto* text = figures->get_component<rt::Text>()) text->text = figures_text();
    if (auto* level = QelTemplate::LevelManager::instance.get()) level->Success();
}

std::string GymFinish::figures_text() const {
    const auto& store = world().service<rt::SettingsStore>();
    // A stored fill time above 0 is used as it is; otherwise the time played so far stands in. For
    // 125 seconds the first line ends in 2:05.
    const int filled = store.get_int(keys::FullGymSeconds);
    const int seconds = filled > 0 ? filled : played_seconds(world());
    return "GYM FILLED IN " + clock_text(seconds) + "\n" +
           std::to_string(store.get_int(keys::ServedCustomers)) + " CUSTOMERS SERVED\n" +
           std::to_string(store.get_int(keys::EarnedMoney)) + " MONEY EARNED";
}
