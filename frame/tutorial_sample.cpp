#include "frame/tutorial_sample.hpp"

#include "frame/require.hpp"
#include "runtime/core/object.hpp"
#include "runtime/core/world.hpp"
#include "runtime/tween/tween_service.hpp"
#include "runtime/ui/rect_transform.hpp"
#include "runtime/ui/text.hpp"

namespace QelTemplate {

void TutorialSample::awake() {
    Construct(count_key_name, 1);
}

void TutorialSample::ShowTutorial() {
    rt::RectTransform& text = require(textRect, "TutorialSample.textRect");
    rt::RectTransform& hand = require(handRect, "TutorialSample.handRect");
    text.set_anchored_position({0.0f, -250.0f});
    hand.set_anchored_position({0.0f, -500.0f});
    hand.set_rotation(30.0f);
    require(instructionText, "TutorialSample.instructionText").text = instruction;

    auto& tweens = world().service<rt::TweenService>();
    tweens.scale(text.object(), 1.1f, 2.0).ease(rt::Ease::Linear).loops(-1, rt::LoopType::Yoyo);
    // 0.3 s up, 0.5 s down, 1.5 s rest; each cycle starts again from the scale the hand had at first (1).
    tween = tweens.sequence(this)
                .append(tweens.scale(hand.object(), 1.2f, 0.3).ease(rt::Ease::Linear))
                .append(tweens.scale(hand.object(), 0.8f, 0.5).ease(rt::Ease::Linear))
                .append_interval(1.5)
                .loops(-1, rt::LoopType::Restart);
    Activate();
}

void TutorialSample::KillTutorial() {
    // A second start of play while the hint fades out must not count it twice.
    if (closing_) return;
    closing_ = true;
    tween.kill(false);
    Deactivate();
}

}  // namespace QelTemplate
