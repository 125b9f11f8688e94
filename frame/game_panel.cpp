#include "frame/game_panel.hpp"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "frame/contract.hpp"
#include "frame/game_manager.hpp"
#include "frame/require.hpp"
#include "frame/ui_manager.hpp"
#include "runtime/core/object.hpp"
#include "runtime/core/world.hpp"
#include "runtime/store/settings_store.hpp"
#include "runtime/tween/tween_service.hpp"
#include "runtime/ui/button.hpp"
#include "runtime/ui/rect_transform.hpp"
#include "runtime/ui/text.hpp"

namespace QelTemplate {

namespace {
constexpr float punch_scale = 1.2f;
}

rt::Text& GamePanel::moneyText() const {
    rt::Object& coin = require(coinPanelRect, "GamePanel.coinPanelRect").object();
    rt::Object& holder = require(coin.child(0), "the coin display's first child");
    return require(require(holder.child(0), "the first child of the coin display's first child")
                       .get_component<rt::Text>(),
                   "the money Text");
}

rt::Button& GamePanel::restartButton() const {
    return require(require(restartButtonRect, "GamePanel.restartButtonRect").get_component<rt::Button>(),
                   "the restart Button");
}

void GamePanel::start() {
    rt::Ref<GamePanel> self(this);
    restartButton().add_listener([self] {
        if (self) self->OnClickRestartButton();
    });
    moneyText().text = "0";
    const int stored = world().service<rt::SettingsStore>().get_int(contract::keys::Money, 0);
    require(require(UIManager::instance, "UIManager").gamePanel, "UIManager.gamePanel")
        .SetMoney(static_cast<double>(stored), 1.0f);
}

std::optional<long long> GamePanel::parse_money(std::string_view text) {
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    long long value = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || res.ec != std::errc() || res.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string GamePanel::money_text(double value) {
    // Truncation toward zero; -0.5 shows "0", not "-0". Clamped to the balance's own range, so that the
    // counter always reads back as a number.
    const double t = std::trunc(value);
    if (std::isnan(t)) return "0";
    constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    return std::to_string(static_cast<long long>(std::clamp(t, lo, hi)));
}

void GamePanel::SetMoney(double to, float duration) {
    auto& tweens = world().service<rt::TweenService>();
    // The text keeps the last number the old count showed; its completion (the old target) never shows.
    if (tween.is_active()) tween.kill(false);

    // Not kept: a later call does not stop it. Up to 1.2 and back to the resting scale, not to whatever
    // scale an earlier punch had reached, so punches close together still end at rest.
    rt::Object& coin = require(coinPanelRect, "GamePanel.coinPanelRect").object();
    if (!coinRest_) coinRest_ = coin.local_scale();
    tweens.sequence(&coin)
        .append(tweens.scale(coin, punch_scale, duration * 0.5f).ease(rt::Ease::Linear))
        .append(tweens.scale(coin, *coinRest_, duration * 0.5f).ease(rt::Ease::Linear));

    rt::Text& text = moneyText();
    // The scene's label should hold a decimal integer; if it does not, count from 0. The tween runs a
    // fraction from 0 to 1 and the number is worked out in doubles: a float loses digits above 2^24.
    const double from = static_cast<double>(parse_money(text.text).value_or(0));
    rt::Ref<rt::Text> label(text);
    tween = tweens
                .value(&text, 0.0f, 1.0f, duration,
                       [label, from, to](float t) {
                           if (label) label->text = money_text(from + (to - from) * static_cast<double>(t));
                       })
                .on_complete([label, to] {
                    if (label) label->text = money_text(to);
                });
}

void GamePanel::AddMoney(int amount) {
    const long long shown = parse_money(moneyText().text).value_or(0);
    inGameCurrency = static_cast<int>(std::clamp<long long>(shown, INT_MIN, INT_MAX));
    SetMoney(static_cast<double>(shown) + amount, 0.3f);
}

void GamePanel::OnClickRestartButton() {
    require(GameManager::instance, "GameManager").RestartScene();
}

}  // namespace QelTemplate
