#include "player/money.hpp"

#include <algorithm>
#include <climits>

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

int add_money(rt::World& world, int amount) {
    auto& store = world.service<rt::SettingsStore>();
    // The store holds 32-bit integers: a balance at its limit stays there instead of wrapping round.
    const long long sum = static_cast<long long>(store.get_int(QelTemplate::contract::keys::Money)) + amount;
    const int money = static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
    store.set_int(QelTemplate::contract::keys::Money, money);
    using QelTemplate::require;
    require(require(QelTemplate::UIManager::instance, "UIManager").gamePanel, "UIManager.gamePanel")
        .SetMoney(static_cast<double>(money), counter_seconds);
    return money;
}

void fly_money(rt::World& world, std::string_view prefab, const rt::Object& from, glm::vec3 to, float scale) {
    rt::Object& money = world.instantiate(prefab, from.position(), from.rotation());
    auto& tweens = world.service<rt::TweenService>();
    rt::Ref<rt::Object> flying(money);
    tweens.move(money, to, flight_seconds).on_complete([flying, &world] {
        if (flying) world.destroy(*flying);
    });
    tweens.scale(money, scale, flight_seconds);
}
