/*
 * Forwards handle calls to the record they name and builds sequence timelines. Each call looks the
 * record up again by slot and generation, so setters on an ended tween whose record is gone do
 * nothing, while adding to such a sequence throws std::logic_error. Sequence methods compute a
 * start time and span, then keep the items sorted for the service to play.
 */
#include "runtime/tween/tween.hpp"

#include <algorithm>
#include <stdexcept>

#include "runtime/tween/tween_service.hpp"

namespace rt {

TweenData* TweenHandle::data() const {
    return service_ ? service_->find(slot_, generation_) : nullptr;
}

// A finished record can still be found until the service releases it, so the state is checked too.
bool TweenHandle::is_active() const {
    const TweenData* t = data();
    return t && t->state != TweenState::Finished;
}

void TweenHandle::kill(bool complete) {
    if (is_active()) service_->kill(slot_, complete);
}

void TweenHandle::set_ease(Ease ease, float overshoot) {
    if (TweenData* t = data()) {
        t->ease = ease;
        t->overshoot = overshoot;
    }
}

void TweenHandle::set_loops(int count, LoopType type) {
    if (TweenData* t = data()) {
        // A negative count becomes -1 (endless), and 0 becomes 1.
        t->loops = count < 0 ? -1 : std::max(count, 1);
        t->loop_type = type;
    }
}

void TweenHandle::set_delay(double seconds) {
    if (TweenData* t = data()) t->delay = std::max(0.0, seconds);
}

void TweenHandle::set_on_complete(std::function<void()> fn) {
    if (TweenData* t = data()) t->extra().on_complete = std::move(fn);
}

void TweenHandle::set_on_update(std::function<void()> fn) {
    if (TweenData* t = data()) t->extra().on_update = std::move(fn);
}

void TweenHandle::set_link(const Lifetime& owner) {
    if (TweenData* t = data()) {
        t->link_life = owner.life();
        t->link = &owner;
    }
}

double Sequence::timeline_duration() const {
    const TweenData* s = data();
    return s ? s->extra_->timeline : 0.0;
}

namespace {

TweenExtra& open_sequence(TweenData* s) {
    if (!s) throw std::logic_error("tween sequence: the sequence has already ended");
    if (s->begun) throw std::logic_error("tween sequence: items can be added only before its first update");
    // The parent took this sequence's length when it was added, so later growth would not fit its
    // span.
    if (s->nested) throw std::logic_error("tween sequence: a sequence inside another one cannot grow");
    return *s->extra_;
}

void place(TweenExtra& s, SequenceItem item) {
    // upper_bound inserts behind items with the same start, so equal times keep the order they
    // were added in.
    auto pos = std::upper_bound(s.items.begin(), s.items.end(), item.at,
                                [](double at, const SequenceItem& i) { return at < i.at; });
    s.last_placed = item.at;
    s.timeline = std::max(s.timeline, item.at + item.span);
    s.items.insert(pos, std::move(item));
}

}  // namespace

void Sequence::add(const TweenHandle& tween, Place where, double at) {
    TweenData* self = data();
    TweenExtra& s = open_sequence(self);
    TweenData* c = tween.data();
    if (!c || c == self) throw std::logic_error("tween sequence: only another live tween can be added");
    if (c->nested) throw std::logic_error("tween sequence: the tween is already in a sequence");
    if (c->begun || c->elapsed > 0) throw std::logic_error("tween sequence: the tween is already running");
    // From here the frame loop skips the tween and the sequence drives it. Since a nested sequence
    // cannot grow, sequences form a tree without cycles.
    c->nested = true;
    SequenceItem item;
    item.child = tween.slot_;
    item.at = where == Place::End ? s.timeline : where == Place::WithLast ? s.last_placed : std::max(0.0, at);
    const double cycle = c->kind == TweenKind::Sequence ? c->extra_->timeline : c->duration;
    // Delay 0.5, duration 1 and 3 loops give 3.5. The span is fixed here, so set delay and loops
    // before adding.
    item.span = c->delay + cycle * std::max(c->loops, 1);
    place(s, std::move(item));
}

void Sequence::add_interval(double seconds) {
    TweenExtra& s = open_sequence(data());
    // A pause makes no item; a join after it starts together with the pause.
    s.last_placed = s.timeline;
    s.timeline += std::max(0.0, seconds);
}

void Sequence::add_callback(std::function<void()> fn, Place where, double at) {
    TweenExtra& s = open_sequence(data());
    SequenceItem item;
    item.at = where == Place::At ? std::max(0.0, at) : s.timeline;
    item.callback = std::move(fn);
    place(s, std::move(item));
}

}  // namespace rt
