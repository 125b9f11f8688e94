// Abstract input as the game reads it. Platforms (the SDL window, the automation script) feed it between
// frames; the world turns queued events into this frame's state.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace rt {

// Pointer state in reference pixels (1080 x 1920, origin top left).
struct PointerState {
    glm::vec2 position{0.0f};
    bool held = false;
    bool pressed = false;   // went down this frame
    bool released = false;  // went up this frame
};

class Input {
public:
    // "Key went down this frame". Names are lower case: "a", "s", "d", "space", "escape", "up", ...
    bool key_down(std::string_view key) const { return keys_down_.count(std::string(key)) > 0; }
    bool key_held(std::string_view key) const { return keys_held_.count(std::string(key)) > 0; }
    const PointerState& pointer() const { return pointer_; }
    // The keyboard's joystick (WASD / arrows), in [-1, 1] per axis; zero when no key is held.
    glm::vec2 keyboard_stick() const { return keyboard_stick_; }

    // Feeding, between frames.
    void queue_key_down(std::string key) { queued_keys_.push_back(std::move(key)); }
    void set_key_held(const std::string& key, bool held);
    void queue_pointer_down(glm::vec2 pos) { queued_pointer_.push_back({pos, true}); }
    void queue_pointer_up(glm::vec2 pos) { queued_pointer_.push_back({pos, false}); }
    void set_pointer_position(glm::vec2 pos) { pointer_.position = pos; }
    void set_keyboard_stick(glm::vec2 v) { keyboard_stick_ = v; }

    // Called by the world at the start and the end of every frame. One pointer transition is applied per
    // frame so that a press and a release queued together show as two frames.
    void begin_frame();
    void end_frame();
    bool has_queued_pointer() const { return !queued_pointer_.empty(); }

private:
    struct PointerEvent {
        glm::vec2 pos;
        bool down;
    };
    std::set<std::string> keys_down_, keys_held_;
    std::vector<std::string> queued_keys_;
    std::vector<PointerEvent> queued_pointer_;
    PointerState pointer_;
    glm::vec2 keyboard_stick_{0.0f};
};

// The running platform. The game's phone checks read false on the desktop and headless.
struct PlatformInfo {
    static const char* name() { return "desktop"; }
    static bool is_android() { return false; }
    static bool is_iphone() { return false; }
};

}  // namespace rt
