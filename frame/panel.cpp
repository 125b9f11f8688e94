/*
 * Shows or hides a panel by setting its alpha and its active state together, at once or through a
 * tween. The tween's callbacks test their references before use, since the panel may be gone by
 * then.
 */
#include "frame/panel.hpp"

#include "frame/require.hpp"
#include "runtime/core/object.hpp"
#include "runtime/core/world.hpp"
#include "runtime/tween/tween_service.hpp"
#include "runtime/ui/fade_group.hpp"

namespace QelTemplate {

rt::FadeGroup& Panel::group() const {
    return require(get_component<rt::FadeGroup>(), "the panel's FadeGroup");
}

void Panel::Active(bool isActive) {
    group().set_alpha(isActive ? 1.0f : 0.0f);
    object().set_active(isActive);
}

void Panel::ActiveSmooth(bool isActive, float duration, std::function<void()> onComplete) {
    rt::FadeGroup& g = group();
    // Activated before the fade so that it can be seen; hiding waits for the completion below.
    if (isActive) object().set_active(true);
    rt::Ref<rt::FadeGroup> fade(g);
    rt::Ref<rt::Object> panel(object());
    world()
        .service<rt::TweenService>()
        .to(
            &g, [fade] { return fade ? fade->alpha() : 0.0f; },
            [fade](float a) {
                if (fade) fade->set_alpha(a);
            },
            isActive ? 1.0f : 0.0f, duration)
        .on_complete([isActive, panel, onComplete = std::move(onComplete)] {
            if (!isActive && panel) panel->set_active(false);
            // Not tied to the panel check above, so the callback must not assume the panel still
            // exists.
            if (onComplete) onComplete();
        });
}

}  // namespace QelTemplate
