/*
 * Changes the stored balance and shows the change on screen. add_money works out the new total
 * from the stored one, writes it with the time played and the caller's entries in a single call,
 * and starts the panel's count only once that write has succeeded. fly_money is purely visual and
 * never touches the store.
 */
#include "player/money.hpp"

#include <algorithm>
#include <limits>
#include <string>

#include "player/play_figures.hpp"
#include "player/save_notice.hpp"

#include "frame/contract.hpp"
#include "frame/game_panel.hpp"
#include "frame/require.hpp"
#include "frame/ui_manager.hpp"
#include "runtime/core/world.hpp"
#include "runtime/store/settings_store.hpp"
#include "runtime/tween/tween_service.hpp"

namespace {
constexpr double flight_seconds = 0.5;
constexpr float counter_seconds = 1.0f;
}  // namespace

int saturating_add(int a, std::int64_t b) {
    // With a = 2000000000 and b = 500000000 the 64-bit sum is 2500000000, which the outer clamp
    // cuts to 2147483647.
    constexpr std::int64_t lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    // b is clamped first so that a + b cannot overflow 64 bits either.
    return static_cast<int>(std::clamp(a + std::clamp(b, 2 * lo, 2 * hi), lo, hi));
}

void write_together(rt::World& world, const std::vector<rt::StoreEntry>& entries) {
    world.service<rt::SettingsStore>().set_ints(entries);
}

std::optional<int> add_money(rt::World& world, std::int64_t amount, const std::vector<rt::StoreEntry>& also,
                             std::string_view what) {
    auto& store = world.service<rt::SettingsStore>();
    // A negative amount is a payment. The sum is bounded only by the ends of int, so whether the
    // player can afford it is for the caller to decide.
    const int money = saturating_add(store.get_int(QelTemplate::contract::keys::Money), amount);
    // The time played rides along with every change of the balance, so it is saved often and never alone.
    std::vector<rt::StoreEntry> entries{{QelTemplate::contract::keys::Money, money},
                                        {QelTemplate::contract::keys::PlaySeconds, played_seconds(world)}};
    entries.insert(entries.end(), also.begin(), also.end());
    try {
        store.set_ints(entries);
    } catch (const rt::StoreError& e) {
        // Leaving here keeps the panel from counting to a balance that was not stored.
        tell_player_not_saved(world, "Could not save " + std::string(what) + ": try again", e.what());
        return std::nullopt;
    }
    using QelTemplate::require;
    require(require(QelTemplate::UIManager::instance, "UIManager").gamePanel, "UIManager.gamePanel")
        .SetMoney(static_cast<double>(money), counter_seconds);
    return money;
}

void fly_money(rt::World& world, std::string_view prefab, const rt::Object& from, glm::vec3 to, float scale) {
    rt::Object& money = world.instantiate(prefab, from.position(), from.rotation());
    auto& tweens = world.service<rt::TweenService>();
    // The callback runs half a second later, so it holds a Ref and tests it before destroying the
    // model.
    rt::Ref<rt::Object> flying(money);
    tweens.move(money, to, flight_seconds).on_complete([flying, &world] {
        if (flying) world.destroy(*flying);
    });
    tweens.scale(money, scale, flight_seconds);
}
