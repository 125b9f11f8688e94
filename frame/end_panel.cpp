/*
 * Shows one of two cards: the chosen card is copied into activePanel, then a shared entrance
 * animates it. The continue and restart presses are passed on to the UI and game managers.
 */
#include "frame/end_panel.hpp"

#include "frame/game_manager.hpp"
#include "frame/require.hpp"
#include "frame/ui_manager.hpp"
#include "runtime/core/object.hpp"
#include "runtime/core/world.hpp"
#include "runtime/tween/tween_service.hpp"
#include "runtime/ui/rect_transform.hpp"

namespace QelTemplate {

void EndPanel::Success() {
    activePanel = success;
    Appear(0.5f);
}

void EndPanel::Fail() {
    activePanel = fail;
    Appear(0.5f);
}

void EndPanel::Appear(float duration) {
    rt::RectTransform& title = require(activePanel.title, "the end card's title");
    rt::RectTransform& button = require(activePanel.continueButton, "the end card's continue button");
    rt::RectTransform& card = require(activePanel.self, "the end card");

    // The scene's own position is the tween's goal: a title at y = -200 jumps to 800 and slides
    // back to -200.
    const float resting = title.anchored_position.y;
    title.set_anchored_y(resting + title_drop);
    button.set_scale(glm::vec3(0.0f));
    // Activated only after title and button are at their starting values, so the card does not
    // appear in its final layout first.
    card.object().set_active(true);

    auto& tweens = world().service<rt::TweenService>();
    rt::Ref<rt::RectTransform> t(title);
    tweens.to(
        &title, [t] { return t ? t->anchored_position.y : 0.0f; },
        [t](float y) {
            if (t) t->set_anchored_y(y);
        },
        resting, duration);
    tweens.scale(button.object(), 1.0f, duration).ease(rt::Ease::OutBack);
}

void EndPanel::OnPressContinue() {
    require(UIManager::instance, "UIManager").ContinueGame();
}

void EndPanel::OnPressRestart() {
    require(GameManager::instance, "GameManager").RestartScene();
}

}  // namespace QelTemplate
