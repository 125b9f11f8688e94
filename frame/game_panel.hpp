// The panel during play: the animated money counter on the coin display, and the restart button.
#pragma once

#include <optional>
#include <string_view>

#include <glm/glm.hpp>

#include "frame/panel.hpp"
#include "runtime/core/ref.hpp"
#include "runtime/tween/tween.hpp"

namespace rt {
class Button;
class RectTransform;
class Text;
}  // namespace rt

namespace QelTemplate {

class GamePanel : public Panel {
  public:
    rt::Ref<rt::RectTransform> coinPanelRect;  // its first child's first child carries the money text
    rt::Ref<rt::RectTransform> restartButtonRect;

    rt::Text& moneyText() const;
    rt::Button& restartButton() const;

    void start() override;
    // Punches the coin display and counts the shown number to `to` over `duration`. A running count is
    // killed where it stands, so the new one continues from the number on screen. Counted in doubles, so
    // every balance the store can hold shows exactly.
    void SetMoney(double to, float duration = 0.3f);
    void AddMoney(int amount);
    void OnClickRestartButton();

    // A running count (not a finished one).
    bool counting() const { return tween.is_active(); }

    // The counter's text as a number: a plain decimal integer, or nothing.
    static std::optional<long long> parse_money(std::string_view text);
    // What the counter shows for a value: truncated toward zero, plain decimal digits.
    static std::string money_text(double value);

  private:
    int inGameCurrency = 0;
    rt::Tween tween;
    // The coin display's scale before its first punch: every punch returns there.
    std::optional<glm::vec3> coinRest_;
};

}  // namespace QelTemplate
