// Abstract input as the game reads it. Platforms (the SDL window, the automation script) feed it between
// frames; the world turns queued events into this frame's state.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace rt {

// One input as the game took it, for recording a session and playing it back: what was fed, with its
// value (a position, a stick) or name (a key, an object).
struct InputEvent {
    enum class Kind : char {
        KeyDown = 'k',        // name
        KeyHeld = 'h',        // name, value.x 1 held / 0 released
        PointerDown = 'd',    // value
        PointerUp = 'u',      // value
        PointerMove = 'm',    // value
        KeyboardStick = 'w',  // value
        StickOverride = 's',  // value; (0, 0) releases it
        Tap = 't',            // value, canvas units
        Press = 'p',          // name of the object pressed
        ScreenSize = 'z',     // value, window pixels
        TimeScale = 'c',      // value.x
    };
    Kind kind;
    glm::vec2 value{0.0f};
    std::string name;
};

// Where the inputs fed go when a session is recorded; null when none is.
using InputJournal = std::vector<InputEvent>;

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

    // Feeding, between frames. Each feed that changes something is noted in the journal, if one is set.
    void queue_key_down(std::string key);
    void set_key_held(const std::string& key, bool held);
    void queue_pointer_down(glm::vec2 pos);
    void queue_pointer_up(glm::vec2 pos);
    void set_pointer_position(glm::vec2 pos);
    void set_keyboard_stick(glm::vec2 v);

    // Recording: every input fed from now on is appended to `journal` (null stops it). The UI's automation
    // inputs (taps, presses, a held stick) and the platform's screen size and pauses note themselves too.
    void set_journal(InputJournal* journal) { journal_ = journal; }
    void note(InputEvent event) {
        if (journal_) journal_->push_back(std::move(event));
    }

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
    InputJournal* journal_ = nullptr;
};

// The running platform. The game's phone checks read false on the desktop and headless.
struct PlatformInfo {
    static const char* name() { return "desktop"; }
    static bool is_android() { return false; }
    static bool is_iphone() { return false; }
};

}  // namespace rt
