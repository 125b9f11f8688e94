#include "player/biriken_para_script.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "frame/contract.hpp"
#include "frame/singleton.hpp"
#include "frame/sound_manager.hpp"
#include "frame/vibration.hpp"
#include "player/money.hpp"
#include "runtime/core/world.hpp"
#include "runtime/store/settings_store.hpp"

rt::Ref<birikenParaScript> birikenParaScript::instance;

namespace {
constexpr int shown_stacks = 5;
constexpr int last_bill = 10;  // the burst ends when the shared counter is found above this
constexpr double bill_seconds = 0.15;
constexpr float bill_scale = 1.0f;
constexpr double retry_seconds = 1.0;
}  // namespace

namespace keys = QelTemplate::contract::keys;

void birikenParaScript::awake() {
    QelTemplate::register_scene_singleton(*this);
    // Payments left on the desk when the game last closed are still there.
    const int stored = world().service<rt::SettingsStore>().get_int(keys::BirikenPara);
    if (stored > 0) parasayisi = stored;
    show_stacks();
}

void birikenParaScript::show_stacks() {
    if (parasayisi < 1) return;
    const int shown = std::min(parasayisi, shown_stacks);
    for (int k = 0; k < static_cast<int>(paralar.size()); ++k)
        if (paralar[k]) paralar[k]->set_active(k < shown);
}

void birikenParaScript::paraEkle() {
    const int waiting_before = parasayisi;
    parasayisi = saturating_add(waiting_before, 1);
    try {
        auto& store = world().service<rt::SettingsStore>();
        store.set_ints({{keys::BirikenPara, parasayisi},
                        {keys::ServedCustomers, saturating_add(store.get_int(keys::ServedCustomers), 1)}});
    } catch (const rt::StoreError& e) {
        // The payment stays on the desk for this session; the next change of the pile saves it along.
        world().log().warning(std::string("the cash desk could not be saved: ") + e.what());
    }
    // From the sixth payment on, all five stacks are already shown.
    if (waiting_before >= shown_stacks) return;
    for (int k = 0; k < static_cast<int>(paralar.size()); ++k)
        if (paralar[k]) paralar[k]->set_active(k <= waiting_before);
}

void birikenParaScript::paralariTopla() {
    // A collection the store refused leaves the pile on the desk; the avatar standing there asks every
    // step, so the next try waits a moment instead of stalling each step on a locked file.
    const double now = world().time().scene_time();
    if (now < retry_at_) return;
    // Only the payments the balance has room for are taken; the rest stay on the pile.
    const std::int64_t money = world().service<rt::SettingsStore>().get_int(keys::Money);
    const std::int64_t room = std::max<std::int64_t>(0, std::numeric_limits<int>::max() - money);
    const int taken = static_cast<int>(std::min<std::int64_t>(std::max(parasayisi, 0), room / payment));
    if (taken == 0 && parasayisi > 0) return;
    const int left = parasayisi - taken;
    const std::int64_t amount = std::int64_t{taken} * payment;
    const int earned =
        saturating_add(world().service<rt::SettingsStore>().get_int(keys::EarnedMoney), amount);
    if (!add_money(world(), amount, {{keys::BirikenPara, left}, {keys::EarnedMoney, earned}},
                   "the collected money")) {
        retry_at_ = now + retry_seconds;
        return;
    }
    if (taken > 0) {
        QelTemplate::PlaySound(QelTemplate::contract::sounds::coin);
        QelTemplate::Vibrate(world(), QelTemplate::pulses::collect);
    }
    parasayisi = left;
    for (auto& stack : paralar)
        if (stack) stack->set_active(false);
    show_stacks();
    start_routine(bill_burst());
}

// Bursts share the counter: one started while another flies advances it, and each ends when it finds the
// counter past the last bill.
rt::Routine birikenParaScript::bill_burst() {
    while (true) {
        if (BirikenParaSpawn && MoneyMoneySpawn)
            fly_money(world(), QelTemplate::contract::resources::MiniMoney, *BirikenParaSpawn,
                      MoneyMoneySpawn->position(), bill_scale);
        co_await rt::WaitSeconds(bill_seconds);
        if (paraGondermeSayaci <= last_bill) {
            ++paraGondermeSayaci;
            continue;
        }
        paraGondermeSayaci = 0;
        co_return;
    }
}
