/*
 * Collects input between frames and turns it into per-frame state. Feeds note themselves in the
 * journal before taking effect, and begin_frame drains the queues. One-frame flags last until
 * end_frame, while held keys and the held pointer persist across frames.
 */
#include "runtime/core/input.hpp"

namespace rt {

void Input::queue_key_down(std::string key) {
    note({InputEvent::Kind::KeyDown, {}, key});
    queued_keys_.push_back(std::move(key));
}

void Input::set_key_held(const std::string& key, bool held) {
    if (keys_held_.count(key) == (held ? 1u : 0u)) return;  // a key repeat changes nothing
    note({InputEvent::Kind::KeyHeld, {held ? 1.0f : 0.0f, 0.0f}, key});
    if (held)
        keys_held_.insert(key);
    else
        keys_held_.erase(key);
}

void Input::queue_pointer_down(glm::vec2 pos) {
    note({InputEvent::Kind::PointerDown, pos, {}});
    queued_pointer_.push_back({pos, true});
}

void Input::queue_pointer_up(glm::vec2 pos) {
    note({InputEvent::Kind::PointerUp, pos, {}});
    queued_pointer_.push_back({pos, false});
}

void Input::set_pointer_position(glm::vec2 pos) {
    if (pos == pointer_.position) return;
    note({InputEvent::Kind::PointerMove, pos, {}});
    pointer_.position = pos;
}

void Input::set_keyboard_stick(glm::vec2 v) {
    if (v == keyboard_stick_) return;
    note({InputEvent::Kind::KeyboardStick, v, {}});
    keyboard_stick_ = v;
}

void Input::begin_frame() {
    // All queued keys land in one frame, and duplicates merge in the set.
    for (auto& k : queued_keys_) keys_down_.insert(std::move(k));
    queued_keys_.clear();
    // A down and an up queued together give pressed and held in the first frame, then released in
    // the next. A down while already held only moves the pointer, yet still uses up its frame.
    if (!queued_pointer_.empty()) {
        const PointerEvent ev = queued_pointer_.front();
        queued_pointer_.erase(queued_pointer_.begin());
        pointer_.position = ev.pos;
        if (ev.down && !pointer_.held) {
            pointer_.held = true;
            pointer_.pressed = true;
        } else if (!ev.down && pointer_.held) {
            pointer_.held = false;
            pointer_.released = true;
        }
    }
}

void Input::end_frame() {
    keys_down_.clear();
    pointer_.pressed = false;
    pointer_.released = false;
}

}  // namespace rt
