#include "player/money.hpp"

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

void write_together(rt::World& world, std::initializer_list<std::pair<std::string_view, int>> entries) {
    write_together(world, std::vector<std::pair<std::string_view, int>>(entries));
}

void write_together(rt::World& world, const std::vector<std::pair<std::string_view, int>>& entries) {
    auto& store = world.service<rt::SettingsStore>();
    for (const auto& [key, value] : entries) store.set_int(key, value);
}

int add_money(rt::World& world, int amount, std::initializer_list<std::pair<std::string_view, int>> also) {
    auto& store = world.service<rt::SettingsStore>();
    const int money = store.get_int(QelTemplate::contract::keys::Money) + amount;
    // The balance first: a kill between the writes then leaves money counted twice rather than lost.
    store.set_int(QelTemplate::contract::keys::Money, money);
    for (const auto& [key, value] : also) store.set_int(key, value);
    using QelTemplate::require;
    require(require(QelTemplate::UIManager::instance, "UIManager").gamePanel, "UIManager.gamePanel")
        .SetMoney(static_cast<float>(money), counter_seconds);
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
