#include "runtime/core/input.hpp"

namespace rt {

void Input::set_key_held(const std::string& key, bool held) {
    if (held)
        keys_held_.insert(key);
    else
        keys_held_.erase(key);
}

void Input::begin_frame() {
    for (auto& k : queued_keys_) keys_down_.insert(std::move(k));
    queued_keys_.clear();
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
