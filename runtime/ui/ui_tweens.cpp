/*
 * Builds UI tweens by handing the world's TweenService a getter that reads the live value, a
 * setter that writes each step, a target and a duration. The first argument to `to` is the owner:
 * the component itself for fades, colours and fills, but the rectangle's object for moves and
 * resizes.
 */
#include "runtime/ui/ui_tweens.hpp"

#include "runtime/core/object.hpp"
#include "runtime/ui/fade_group.hpp"
#include "runtime/ui/graphic.hpp"
#include "runtime/ui/progress_bar.hpp"
#include "runtime/ui/rect_transform.hpp"

namespace rt {

namespace {
TweenService& tweens(const Component& c) {
    return c.world().service<TweenService>();
}
}  // namespace

Tween fade(FadeGroup& group, float to, double duration) {
    // The lambdas run after this call has returned, so they copy a plain pointer; it does not keep
    // the group alive.
    FadeGroup* g = &group;
    return tweens(group).to(
        g, [g] { return g->alpha(); }, [g](float a) { g->set_alpha(a); }, to, duration);
}

Tween fade(Graphic& graphic, float to, double duration) {
    Graphic* g = &graphic;
    return tweens(graphic).to(
        g, [g] { return g->alpha(); }, [g](float a) { g->set_alpha(a); }, to, duration);
}

Tween color_to(Graphic& graphic, Color to, double duration) {
    Graphic* g = &graphic;
    // Writes the whole Color field, where fade goes through set_alpha.
    return tweens(graphic).to(
        g, [g] { return g->color; }, [g](Color c) { g->color = c; }, to, duration);
}

Tween move_anchored(RectTransform& rect, glm::vec2 to, double duration) {
    RectTransform* r = &rect;
    // The owner here is the object while the lambdas dereference the rect, so the tween is linked
    // to the rect as well.
    return tweens(rect)
        .to(
            &rect.object(), [r] { return r->anchored_position; },
            [r](glm::vec2 p) { r->set_anchored_position(p); }, to, duration)
        .link(rect);
}

Tween move_anchored_y(RectTransform& rect, float to, double duration) {
    RectTransform* r = &rect;
    return tweens(rect)
        .to(
            &rect.object(), [r] { return r->anchored_position.y; }, [r](float y) { r->set_anchored_y(y); },
            to, duration)
        .link(rect);
}

Tween resize(RectTransform& rect, glm::vec2 to, double duration) {
    RectTransform* r = &rect;
    return tweens(rect)
        .to(
            &rect.object(), [r] { return r->size; }, [r](glm::vec2 s) { r->set_size(s); }, to, duration)
        .link(rect);
}

Tween fill(ProgressBar& bar, float to, double duration) {
    ProgressBar* b = &bar;
    return tweens(bar).to(
        b, [b] { return b->value(); }, [b](float v) { b->set_value(v); }, to, duration);
}

}  // namespace rt
