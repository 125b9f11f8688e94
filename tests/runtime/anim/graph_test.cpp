// Graph files: every mistake is reported with its file and JSON path, and the shipped graphs carry the
// parameters that the game drives, spelled and typed as it uses them.
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "runtime/anim/anim_graph.hpp"
#include "runtime/reflect/values.hpp"

namespace {

using nlohmann::json;

// Feeds JSON to rt::AnimGraph::parse and checks what comes back, first with small graphs written
// in the tests and then with files read from content/anims in the source tree. Rejected graphs sit
// in a table of BadGraph rows, each pairing a text with the place and wording that the thrown
// rt::ContentError must carry. An accepted graph is then inspected for the values parse fills in
// when the text leaves them out. The shipped graphs are held against a list of parameter names and
// kinds, looked up through find_parameter, whose result indexes g.parameters.
struct BadGraph {
    const char* text;
    // Array positions count from 0, so /states/1/name is the name of the second state. When
    // something is missing, the path stops at the object that lacks it, as in /transitions/0.
    const char* path;
    // Matched as a substring, so the rest of the message can be reworded without touching the row.
    const char* message_part;
};

// Each row holds one mistake, so the order in which parse runs its checks does not decide which
// error is seen.
TEST(AnimGraphParse, MistakesNameTheFileAndThePlace) {
    // Some rows are wrong only in how their parts refer to each other: "Wlak" is a well-formed
    // key, but the graph declares just Walk, so the error points at the condition and lists the
    // known parameters.
    const BadGraph cases[] = {
        {R"({"states": []})", "/states", "non-empty array"},
        {R"({"states": [{"name": "a", "clip": "moonwalk"}]})", "/states/0/clip", "unknown clip \"moonwalk\""},
        {R"({"states": [{"name": "a", "clip": "idle"}, {"name": "a", "clip": "walk"}]})", "/states/1/name",
         "second state"},
        {R"({"states": [{"name": "a", "clip": "idle", "speed": -1}]})", "/states/0/speed", "0 or more"},
        {R"({"states": [{"name": "a", "clip": "idle", "sped": 2}]})", "/states/0/sped", "unknown key"},
        {R"({"parameters": {"Walk": "boolean"}, "states": [{"name": "a", "clip": "idle"}]})",
         "/parameters/Walk", "\"bool\" or \"trigger\""},
        {R"({"parameters": {"Go": {"type": "trigger", "default": true}}, "states": [{"name": "a", "clip": "idle"}]})",
         "/parameters/Go/default", "no default"},
        {R"({"states": [{"name": "a", "clip": "idle"}], "default_state": "b"})", "/default_state",
         "no state named \"b\""},
        {R"({"states": [{"name": "a", "clip": "idle"}], "transitions": [{"from": "a", "to": "c", "exit_time": 1}]})",
         "/transitions/0/to", "no state named \"c\""},
        {R"({"parameters": {"Walk": "bool"}, "states": [{"name": "a", "clip": "idle"}],
             "transitions": [{"from": "*", "to": "a", "when": {"Wlak": true}}]})",
         "/transitions/0/when/Wlak", "no parameter \"Wlak\" (parameters: Walk)"},
        {R"({"parameters": {"Go": "trigger"}, "states": [{"name": "a", "clip": "idle"}],
             "transitions": [{"from": "*", "to": "a", "when": {"Go": false}}]})",
         "/transitions/0/when/Go", "trigger condition"},
        {R"({"states": [{"name": "a", "clip": "idle"}], "transitions": [{"from": "a", "to": "a"}]})",
         "/transitions/0", "needs \"when\" conditions or an \"exit_time\""},
        {R"({"states": [{"name": "a", "clip": "idle"}],
             "transitions": [{"from": "a", "to": "a", "exit_time": 1, "to_self": true}]})",
         "/transitions/0/to_self", "only a transition from \"*\""},
    };
    for (const auto& c : cases) {
        // A row that parses is noted with ADD_FAILURE, which does not return, so the remaining
        // rows still run.
        try {
            // The name is passed without an extension, yet the error must report anims/Bad.json.
            rt::AnimGraph::parse("anims/Bad", json::parse(c.text));
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const rt::ContentError& e) {
            EXPECT_EQ(e.file, "anims/Bad.json");
            EXPECT_EQ(e.path, c.path) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message_part), std::string::npos) << e.what();
        }
    }
}

TEST(AnimGraphParse, DefaultsAndAnyStateTransitions) {
    const auto g = rt::AnimGraph::parse("anims/Ok", json::parse(R"({
        "parameters": {"Idle": {"type": "bool", "default": true}, "Go": "trigger"},
        "states": [{"name": "first", "clip": "idle"}, {"name": "once", "clip": "cheer", "loop": true}],
        "transitions": [{"from": "*", "to": "once", "when": {"Go": true}}]})"));
    // The text has no default_state, so the first state, index 0, is taken.
    EXPECT_EQ(g.default_state, 0);
    // Looked up by name because nlohmann::json sorts object keys: Go comes before Idle whatever
    // order the text uses.
    const auto& idle = g.parameters[static_cast<std::size_t>(g.find_parameter("Idle"))];
    const auto& go = g.parameters[static_cast<std::size_t>(g.find_parameter("Go"))];
    EXPECT_TRUE(idle.default_value);
    EXPECT_EQ(go.kind, rt::ParameterKind::Trigger);
    EXPECT_TRUE(g.states[1].loop);  // overrides the clip's own one-shot
    EXPECT_TRUE(g.states[0].loop);  // from the clip
    // The "*" is stored as a marker value in place of a state index.
    EXPECT_EQ(g.transitions[0].from, rt::AnimTransition::any_state);
    EXPECT_FALSE(g.transitions[0].to_self);
}

// The parameters the game drives on each character (names and kinds exactly as the game uses them).
struct ShippedGraph {
    const char* name;
    // An empty list is a real expectation: Pulse must declare no parameters.
    std::vector<std::pair<const char*, rt::ParameterKind>> parameters;
};

TEST(ShippedGraphs, LoadAndCarryTheGamesParameters) {
    using K = rt::ParameterKind;
    // Kinds belong to a graph, not to a name: Walk is a bool for Player and a trigger for
    // Customer.
    const ShippedGraph graphs[] = {
        {"Player",
         {{"Idle", K::Bool},
          {"Walk", K::Bool},
          {"GazKosuBandi", K::Trigger},
          {"GazBisiklet", K::Trigger},
          {"GazBenchPress", K::Trigger},
          {"GazDumbell", K::Trigger}}},
        {"Customer",
         {{"Walk", K::Trigger}, {"Idle", K::Trigger}, {"Transform", K::Trigger}, {"Drink", K::Trigger}}},
        {"TrainingModel",
         {{"Bicycle", K::Trigger}, {"Run", K::Trigger}, {"BenchPress", K::Trigger}, {"Dumbell", K::Trigger}}},
        {"CapacitySign", {{"kapasitedolu", K::Trigger}}},
        {"Pulse", {}},
    };
    for (const auto& shipped : graphs) {
        const std::string file =
            std::string(GYMFLOOR_SOURCE_DIR) + "/content/anims/" + shipped.name + ".json";
        std::ifstream in(file);
        // Checked before parsing, so an absent file is reported by its path and not as a JSON
        // syntax error.
        ASSERT_TRUE(in) << file;
        const auto g = rt::AnimGraph::parse(std::string("anims/") + shipped.name, json::parse(in));
        // The count catches extra parameters in the file and the lookups below catch absent ones,
        // so together they require an exact match.
        EXPECT_EQ(g.parameters.size(), shipped.parameters.size()) << shipped.name;
        for (auto& [name, kind] : shipped.parameters) {
            const int i = g.find_parameter(name);
            // Has to stop the test here: a negative index cast to std::size_t would become a huge
            // one.
            ASSERT_GE(i, 0) << shipped.name << " lacks " << name;
            EXPECT_EQ(g.parameters[static_cast<std::size_t>(i)].kind, kind) << shipped.name << " " << name;
        }
    }
}

}  // namespace
