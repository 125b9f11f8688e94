// Easing curves: maps a cycle's progress t in [0, 1] to the share of the change applied. The usual Penner
// set; `Default` stands for the tween service's configured default (out-quad unless changed).
#pragma once

#include <optional>
#include <string_view>

namespace rt {

enum class Ease {
    Default,
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// The overshoot of the back eases when none is given.
inline constexpr float default_back_overshoot = 1.70158f;

// `Default` evaluates as OutQuad here; the tween service resolves it to its own default first.
float ease_value(Ease ease, float t, float overshoot = default_back_overshoot);

// Names as content files spell them: "Linear", "OutBack", "InOutQuad", ...
std::string_view ease_name(Ease ease);
std::optional<Ease> ease_from_name(std::string_view name);

}  // namespace rt
