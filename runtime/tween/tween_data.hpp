// The record behind a tween handle. Internal to the tween service; game code uses the handles.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "runtime/core/ref.hpp"
#include "runtime/tween/ease.hpp"
#include "runtime/tween/tween.hpp"

namespace rt {

class Component;
class Object;

enum class TweenState : std::uint8_t { Waiting, Running, Finished };
enum class TweenKind : std::uint8_t { Value, Sequence };
enum class Channel : std::uint8_t {
    Position,
    LocalPosition,
    LocalAxisX,
    LocalAxisY,
    LocalAxisZ,
    LocalScale,
    Rotation,
    LocalRotation,
    LookAt,
    Custom,
};

inline constexpr std::uint32_t no_slot = std::numeric_limits<std::uint32_t>::max();

struct SequenceItem {
    double at = 0;
    double span = 0;                // a child's delay plus one pass of all its cycles
    std::uint32_t child = no_slot;  // no_slot: a callback
    std::function<void()> callback;
    double rendered = -1;  // the child's local time at its last render; -1 before its first
};

// What only some tweens need: callbacks, a getter and setter, a sequence's timeline. Kept out of line so
// the records the frame loop walks stay small.
struct TweenExtra {
    std::function<glm::vec4()> get;
    std::function<void(const glm::vec4&)> set;
    std::function<void()> on_complete;
    std::function<void()> on_update;

    // Sequences.
    std::vector<SequenceItem> items;  // ordered by start time, stable
    double timeline = 0;              // one cycle's length
    double last_placed = 0;           // where join places the next item
    double cycle_time = -1;           // time within the current cycle at the last render; -1 before it began
    int cycle = 0;
};

struct TweenData {
    std::uint32_t generation = 0;
    bool in_use = false;
    TweenState state = TweenState::Waiting;
    TweenKind kind = TweenKind::Value;
    Channel channel = Channel::Custom;
    bool begun = false;        // start values read
    bool fixed_start = false;  // the start was given, not read
    bool nested = false;       // driven by a sequence
    bool completed_once = false;
    bool error_logged = false;
    bool complete_requested = false;  // killed with completion while it was running its own step
    std::uint8_t busy = 0;
    LoopType loop_type{};
    RotateMode rotate_mode{};
    Ease ease = Ease::Default;
    float overshoot = default_back_overshoot;
    int loops = 1;

    Object* object = nullptr;
    LifeToken target_life;  // the object, or the owner of a custom value
    LifeToken link_life;
    // Who answers for the tween's errors; each pointer is valid while its life token says alive.
    const Lifetime* target = nullptr;  // beside target_life
    const Lifetime* link = nullptr;    // beside link_life
    Component* starter = nullptr;      // the component whose callback made the tween
    LifeToken starter_life;

    double duration = 0;
    double delay = 0;
    double elapsed = 0;  // top-level clock, delay included

    // Values: up to four floats; rotations also as quaternions.
    glm::vec4 start{0}, end{0};
    glm::quat q_start{1, 0, 0, 0}, q_end{1, 0, 0, 0};
    glm::vec3 up{0, 1, 0};

    std::unique_ptr<TweenExtra> extra_;
    TweenExtra& extra() {
        if (!extra_) extra_ = std::make_unique<TweenExtra>();
        return *extra_;
    }
};

}  // namespace rt
