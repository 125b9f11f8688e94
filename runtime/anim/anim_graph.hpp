// Animation graphs: the parameters and the state machine of an animator, from content/anims/<Name>.json.
//
// {
//   "parameters": {"Walk": "bool", "Idle": {"type": "bool", "default": true}, "Drink": "trigger"},
//   "default_state": "idle",                       (optional; the first state otherwise)
//   "states": [{"name": "idle", "clip": "idle", "speed": 1.0, "loop": true}, ...],
//                                                  (speed and loop optional; loop defaults to the clip's)
//   "transitions": [
//     {"from": "idle", "to": "walk", "when": {"Walk": true}},
//     {"from": "*", "to": "drink", "when": {"Drink": true}, "to_self": true},
//     {"from": "drink", "to": "idle", "exit_time": 1.0, "duration": 0.2}
//   ]
// }
//
// "when" lists conditions that must all hold: a bool parameter equal to the given value, or a trigger that
// is set (a trigger only takes true). "exit_time" (optional) holds the transition back until the state has
// played that many lengths of its clip (1.0: once through). "duration" is the cross-fade of poses in seconds
// (default 0.15). From "*" means from any state; such a transition into the state already playing fires
// only with "to_self": true (it then restarts the state). A transition needs a condition or an exit time.
// Every name is checked when the graph loads; a mistake is a ContentError naming the file and JSON path.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/anim/clips.hpp"

namespace rt {

enum class ParameterKind { Bool, Trigger };

struct AnimParameter {
    std::string name;
    ParameterKind kind = ParameterKind::Bool;
    bool default_value = false;
};

struct AnimState {
    std::string name;
    const Clip* clip = nullptr;
    float speed = 1.0f;
    bool loop = true;
};

struct AnimCondition {
    int parameter = 0;
    bool value = true;
};

struct AnimTransition {
    int from = any_state;
    int to = 0;
    std::vector<AnimCondition> conditions;
    std::optional<float> exit_time;
    float duration = 0.15f;
    bool to_self = false;
    static constexpr int any_state = -1;
};

struct AnimGraph {
    std::string resource;  // "anims/Player"
    std::vector<AnimParameter> parameters;
    std::vector<AnimState> states;
    std::vector<AnimTransition> transitions;  // in file order; any-state ones are tried first
    int default_state = 0;

    int find_parameter(std::string_view name) const;  // -1 when absent
    int find_state(std::string_view name) const;      // -1 when absent
    std::string parameter_names() const;              // "Idle, Walk" for messages

    // Throws ContentError naming `resource`.json and the JSON path of the problem.
    static AnimGraph parse(std::string resource, const nlohmann::json& j);
};

}  // namespace rt
