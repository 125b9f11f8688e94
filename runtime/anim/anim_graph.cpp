/*
 * Turns the JSON of an animation graph into an AnimGraph whose names are already resolved to
 * indices and clip pointers. The parsers run in order of need: parameters, states, then the
 * default state and the transitions, which look names up among what the graph already holds. The
 * helpers carry an At, the path reached so far, so that a failure at any depth throws ContentError
 * with the file and the place in it. The graph stays a local value until parse returns, so a
 * mistake leaves no half-built graph with the caller.
 */
#include "runtime/anim/anim_graph.hpp"

#include <initializer_list>
#include <utility>

#include "runtime/reflect/values.hpp"

namespace rt {

namespace {

using nlohmann::json;

// A place in the graph file, for errors.
struct At {
    // A reference, not a copy: the string must outlive this At and those derived from it. In parse
    // it is a local that lives to the end of the call.
    const std::string& file;
    std::string path;

    // Returns a longer path and leaves this one unchanged, so one At can serve several members.
    // From the root, "states", index 2 and "clip" give "/states/2/clip".
    At operator/(std::string_view key) const { return {file, path + "/" + std::string(key)}; }
    At operator/(std::size_t index) const { return *this / std::to_string(index); }
    [[noreturn]] void fail(const std::string& expected, const json& found) const {
        throw ContentError(file, path, expected, describe_json(found));
    }
    [[noreturn]] void fail_message(const std::string& message) const {
        throw ContentError(file, path, message);
    }
};

// Makes a misspelt optional key an error; otherwise "exittime" would be ignored and the transition
// would quietly lose its exit time. The path in the error ends with the offending key.
void only_keys(const json& j, const At& at, std::initializer_list<std::string_view> known) {
    for (auto& [key, value] : j.items()) {
        bool ok = false;
        std::string list;
        for (auto k : known) {
            ok = ok || k == key;
            list += (list.empty() ? "" : ", ") + std::string(k);
        }
        if (!ok) (at / key).fail_message("unknown key (known: " + list + ")");
    }
}

// The result refers into j and is valid only as long as j is. The contains test has to come first,
// because operator[] on a const json object must not be given a missing key.
const json& member(const json& j, const At& at, const char* key) {
    if (!j.contains(key)) (at / key).fail_message(std::string("missing \"") + key + "\"");
    return j[key];
}

std::string string_at(const json& j, const At& at) {
    if (!j.is_string() || j.get<std::string>().empty()) at.fail("a non-empty string", j);
    return j.get<std::string>();
}

// Zero passes and has a use: a state speed of 0 holds the clip still, and a duration of 0 makes
// the transition a hard cut.
float number_at(const json& j, const At& at) {
    if (!j.is_number() || j.get<double>() < 0) at.fail("a number, 0 or more", j);
    return j.get<float>();
}

bool bool_at(const json& j, const At& at) {
    if (!j.is_boolean()) at.fail("true or false", j);
    return j.get<bool>();
}

void parse_parameters(AnimGraph& g, const json& j, const At& at) {
    if (!j.is_object()) at.fail("an object of parameter names to \"bool\" or \"trigger\"", j);
    for (auto& [name, declared] : j.items()) {
        const At here = at / name;
        AnimParameter p;
        p.name = name;
        // Both forms end up here: "Walk": "bool" is used as it stands, while an object has its
        // "type" member copied in, so one set of checks serves both.
        json kind = declared;
        if (declared.is_object()) {
            only_keys(declared, here, {"type", "default"});
            kind = member(declared, here, "type");
            if (declared.contains("default")) p.default_value = bool_at(declared["default"], here / "default");
        }
        // Points the error at the value that was read: /parameters/Walk for the short form,
        // /parameters/Walk/type for the object form.
        const At kind_at = declared.is_object() ? here / "type" : here;
        if (kind == "bool") {
            p.kind = ParameterKind::Bool;
        } else if (kind == "trigger") {
            p.kind = ParameterKind::Trigger;
            if (p.default_value)
                (here / "default").fail_message("a trigger starts unset; it takes no default");
        } else {
            kind_at.fail("\"bool\" or \"trigger\"", kind);
        }
        g.parameters.push_back(std::move(p));
    }
}

void parse_states(AnimGraph& g, const json& j, const At& at) {
    if (!j.is_array() || j.empty()) at.fail("a non-empty array of states", j);
    for (std::size_t i = 0; i < j.size(); ++i) {
        const json& s = j[i];
        const At here = at / i;
        if (!s.is_object()) here.fail("a state {\"name\", \"clip\"}", s);
        only_keys(s, here, {"name", "clip", "speed", "loop"});
        AnimState state;
        state.name = string_at(member(s, here, "name"), here / "name");
        // find_state returns the first match, so a second state of the same name could never be
        // reached by name.
        if (g.find_state(state.name) >= 0)
            (here / "name").fail_message("a second state named \"" + state.name + "\"");
        const std::string clip = string_at(member(s, here, "clip"), here / "clip");
        state.clip = find_clip(clip);
        if (!state.clip)
            (here / "clip").fail_message("unknown clip \"" + clip + "\" (known: " + clip_names() + ")");
        // The clip's setting has to be copied before the "loop" key is looked at, so that the
        // file's value wins where there is one.
        state.loop = state.clip->loop;
        if (s.contains("speed")) state.speed = number_at(s["speed"], here / "speed");
        if (s.contains("loop")) state.loop = bool_at(s["loop"], here / "loop");
        g.states.push_back(std::move(state));
    }
}

// Resolves against the states already in g, so it may only be called once parse_states has
// finished. The result is a valid index or the call throws.
int state_named(const AnimGraph& g, const json& j, const At& at) {
    const std::string name = string_at(j, at);
    const int index = g.find_state(name);
    if (index < 0) {
        std::string names;
        for (auto& s : g.states) names += (names.empty() ? "" : ", ") + s.name;
        at.fail_message("no state named \"" + name + "\" (states: " + names + ")");
    }
    return index;
}

void parse_conditions(const AnimGraph& g, AnimTransition& t, const json& j, const At& at) {
    if (!j.is_object()) at.fail("an object of parameter names to true or false", j);
    for (auto& [name, value] : j.items()) {
        const At here = at / name;
        const int index = g.find_parameter(name);
        if (index < 0)
            here.fail_message("the graph has no parameter \"" + name +
                              "\" (parameters: " + g.parameter_names() + ")");
        // Stores the parameter's index, not its name, so a running animator can read its value
        // list directly. The index stays right because parameters are complete before transitions
        // are parsed.
        AnimCondition c{index, bool_at(value, here)};
        if (g.parameters[static_cast<std::size_t>(index)].kind == ParameterKind::Trigger && !c.value)
            here.fail("true (a trigger condition holds while the trigger is set)", value);
        t.conditions.push_back(c);
    }
}

void parse_transitions(AnimGraph& g, const json& j, const At& at) {
    if (!j.is_array()) at.fail("an array of transitions", j);
    for (std::size_t i = 0; i < j.size(); ++i) {
        const json& tj = j[i];
        const At here = at / i;
        if (!tj.is_object()) here.fail("a transition {\"from\", \"to\", \"when\"}", tj);
        only_keys(tj, here, {"from", "to", "when", "exit_time", "duration", "to_self"});
        AnimTransition t;
        const json& from = member(tj, here, "from");
        // any_state is -1, which cannot collide with a state's index. "*" is tested before any
        // lookup, so a state that was itself named "*" could not be picked as a source.
        t.from = from == "*" ? AnimTransition::any_state : state_named(g, from, here / "from");
        t.to = state_named(g, member(tj, here, "to"), here / "to");
        if (tj.contains("when")) parse_conditions(g, t, tj["when"], here / "when");
        if (tj.contains("exit_time")) t.exit_time = number_at(tj["exit_time"], here / "exit_time");
        if (tj.contains("duration")) t.duration = number_at(tj["duration"], here / "duration");
        if (tj.contains("to_self")) {
            t.to_self = bool_at(tj["to_self"], here / "to_self");
            // A named state may target itself without this flag: Animator::advance looks at
            // to_self only for any-state transitions.
            if (t.from != AnimTransition::any_state)
                (here / "to_self")
                    .fail_message("only a transition from \"*\" can choose whether it restarts");
        }
        // With neither, Animator::ready would hold on every step and the source state would be
        // left at the first chance. The test is whether exit_time is present, not its size, so an
        // exit_time of 0 is accepted.
        if (t.conditions.empty() && !t.exit_time)
            here.fail_message("a transition needs \"when\" conditions or an \"exit_time\"");
        g.transitions.push_back(std::move(t));
    }
}

}  // namespace

int AnimGraph::find_parameter(std::string_view name) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimGraph::find_state(std::string_view name) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

std::string AnimGraph::parameter_names() const {
    std::string out;
    for (auto& p : parameters) out += (out.empty() ? "" : ", ") + p.name;
    return out.empty() ? "none" : out;
}

AnimGraph AnimGraph::parse(std::string resource, const json& j) {
    AnimGraph g;
    g.resource = std::move(resource);
    const std::string file = g.resource + ".json";
    const At root{file, ""};
    if (!j.is_object()) root.fail("an animation graph object", j);
    only_keys(j, root, {"parameters", "default_state", "states", "transitions"});
    if (j.contains("parameters")) parse_parameters(g, j["parameters"], root / "parameters");
    parse_states(g, member(j, root, "states"), root / "states");
    // Without the key default_state stays 0, which is a valid index because parse_states refuses
    // an empty array.
    if (j.contains("default_state"))
        g.default_state = state_named(g, j["default_state"], root / "default_state");
    if (j.contains("transitions")) parse_transitions(g, j["transitions"], root / "transitions");
    return g;
}

}  // namespace rt
