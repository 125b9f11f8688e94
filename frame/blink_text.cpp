/*
 * Starts one endless linear tween, on the text's alpha or on the object's scale. The choice is
 * made once, from fadeOut as it stands when start() runs.
 */
#include "frame/blink_text.hpp"

#include "frame/require.hpp"
#include "runtime/core/object.hpp"
#include "runtime/core/world.hpp"
#include "runtime/tween/tween_service.hpp"
#include "runtime/ui/rect_transform.hpp"
#include "runtime/ui/text.hpp"

namespace QelTemplate {

void BlinkText::start() {
    auto& tweens = world().service<rt::TweenService>();
    if (fadeOut) {
        rt::Text& text = require(get_component<rt::Text>(), "BlinkText's Text");
        rt::Ref<rt::Text> t(text);
        tweens
            .to(
                &text, [t] { return t ? t->alpha() : 0.0f; },
                [t](float a) {
                    // The tween has no end of its own and may outlive the text, so the Ref is
                    // tested before each use.
                    if (t) t->set_alpha(a);
                },
                0.3f, 1.0)
            .ease(rt::Ease::Linear)
            .loops(-1, rt::LoopType::Yoyo);
    } else {
        // Scaling works about the pivot; off centre, the text would drift sideways as it grows.
        require(get_component<rt::RectTransform>(), "BlinkText's RectTransform").set_pivot({0.5f, 0.5f});
        tweens.scale(object(), 1.2f, 1.0).ease(rt::Ease::Linear).loops(-1, rt::LoopType::Yoyo);
    }
}

}  // namespace QelTemplate
