/*
 * Carries a tutorial from creation to removal. Construct() must come first: it sets the key that
 * the count is stored under and borrows the panel's hand and text, which Activate() then shows and
 * Deactivate() releases.
 */
#include "frame/tutorial_base.hpp"

#include "frame/require.hpp"
#include "frame/tutorial_panel.hpp"
#include "frame/ui_manager.hpp"
#include "runtime/core/object.hpp"
#include "runtime/core/world.hpp"
#include "runtime/store/settings_store.hpp"
#include "runtime/tween/tween_service.hpp"
#include "runtime/ui/image.hpp"
#include "runtime/ui/rect_transform.hpp"
#include "runtime/ui/text.hpp"

namespace QelTemplate {

namespace {
TutorialPanel& tutorial_panel() {
    return require(require(UIManager::instance, "UIManager").tutorialPanel, "UIManager.tutorialPanel");
}
}  // namespace

bool TutorialBase::Construct(const std::string& key, int count) {
    countKey = key;
    // Tested before the panel is touched, so a finished tutorial leaves the shared text and hand
    // alone. With count 1, a stored 0 goes on and a stored 1 ends here.
    if (GetCount() >= count) {
        world().destroy(*this);
        return false;
    }
    TutorialPanel& panel = tutorial_panel();
    rt::Image& hand = require(panel.hand, "TutorialPanel.hand");
    rt::Text& text = require(panel.instruction, "TutorialPanel.instruction");
    handRect = require(hand.get_component<rt::RectTransform>(), "the hand's RectTransform");
    textRect = require(text.get_component<rt::RectTransform>(), "the instruction's RectTransform");
    instructionText = &text;

    // The hand and text are shared, so scale and colour left by an earlier tutorial are reset.
    handRect->set_scale(glm::vec3(1.0f));
    hand.color = rt::Color::white();
    textRect->set_scale(glm::vec3(1.0f));
    text.color = rt::Color::white();
    return true;
}

int TutorialBase::GetCount() const {
    return world().service<rt::SettingsStore>().get_int(countKey, 0);
}

void TutorialBase::Activate() {
    tutorial_panel().ActiveSmooth(true, 0.5f);
}

void TutorialBase::Deactivate() {
    auto& tweens = world().service<rt::TweenService>();
    // Tweens made directly on them; a sequence animating them is its owner's to stop.
    for (const rt::Ref<rt::RectTransform>& rect : {textRect, handRect})
        if (rect) {
            // Tweens are keyed by their target, which may be the object, as for scales, or the
            // component itself.
            tweens.kill_all(rect->object());
            tweens.kill_all(*rect);
        }
    // Counted now, flushed with the store's next flush.
    world().service<rt::SettingsStore>().set_int(countKey, GetCount() + 1);
    rt::Ref<TutorialBase> self(this);
    // Destruction waits for the fade to end; the weak reference covers a tutorial destroyed before
    // that.
    tutorial_panel().ActiveSmooth(false, 0.5f, [self] {
        if (self) self->world().destroy(*self);
    });
}

}  // namespace QelTemplate
