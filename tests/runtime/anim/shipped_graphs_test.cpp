// The shipped graphs, driven the way the game drives each character.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "anim_fixture.hpp"

namespace {

// Puts a shipped graph on a one-object scene, works its parameters through rt::Animator and
// compares the current state's name after a stretch of game time. A Drive is a graph with a list
// of Steps, and a Step is one parameter action, a time to run and the state expected at the end.
// The steps of a drive share one animator, so each begins in the state the previous one left and
// their order matters. ShippedGraphBehaviour::load has to come first, since it builds the scene
// and hands out the animator.
struct Step {
    enum Kind { SetTrue, SetFalse, Fire, Wait } kind;
    const char* name;   // parameter, or nothing for a wait
    double seconds;     // how long to run after the step
    const char* state;  // expected state afterwards
};

struct Drive {
    const char* graph;
    const char* story;
    std::vector<Step> steps;
};

class ShippedGraphBehaviour : public anim_tests::AnimTest {
  protected:
    // Copies the shipped file into the test's content under the same name, then writes a scene
    // whose Hero refers to it. Each call rewrites scenes/main and loads it anew, so use the
    // animator from the latest call.
    rt::Animator& load(const std::string& graph) {
        std::ifstream in(std::string(GYMFLOOR_SOURCE_DIR) + "/content/anims/" + graph + ".json");
        std::stringstream text;
        text << in.rdbuf();
        write_content("anims/" + graph, text.str());
        write_content("scenes/main", R"({"objects": [{"name": "Hero", "components": [
            {"type": "Animator", "graph": "anims/)" +
                                         graph + "\"}]}]}");
        world->load_scene(0);
        return *world->find("Hero")->get_component<rt::Animator>();
    }
};

TEST_F(ShippedGraphBehaviour, EachCharacterFollowsTheGamesParameters) {
    using S = Step;
    // The pairs of times bracket one-shot states: Customer is still in "drink" 0.125 s after the
    // trigger and back in "idle" 1.5 s later. The 5 s wait shows the opposite for "curl", which
    // must not fall back by itself.
    const Drive drives[] = {
        {"Player",
         "moves, rests, cheers a trainee, and walks off mid-cheer",
         {{S::SetTrue, "Walk", 0.125, "walk"},
          {S::SetFalse, "Walk", 0.125, "idle"},
          {S::Fire, "GazBisiklet", 0.125, "cheer"},
          {S::Wait, nullptr, 1.0, "idle"},
          {S::Fire, "GazDumbell", 0.25, "cheer"},
          {S::Fire, "GazDumbell", 0.125, "cheer"},  // pressed again while cheering
          {S::SetFalse, "GazKosuBandi", 0, "cheer"},
          {S::SetTrue, "Walk", 0.125, "walk"}}},
        {"Customer",
         "walks, stands, is served a drink, walks again, arrives at a station",
         {{S::Fire, "Walk", 0.125, "walk"},
          {S::Fire, "Idle", 0.125, "idle"},
          {S::Fire, "Drink", 0.125, "drink"},
          {S::Wait, nullptr, 1.5, "idle"},
          {S::Fire, "Walk", 0.125, "walk"},
          {S::Fire, "Transform", 0.125, "transform"},
          {S::Wait, nullptr, 1.0, "idle"}}},
        {"TrainingModel",
         "plays the exercise its trigger names",
         {{S::Fire, "Run", 0.125, "run"},
          {S::Fire, "Bicycle", 0.125, "pedal"},
          {S::Fire, "BenchPress", 0.125, "bench_press"},
          {S::Fire, "Dumbell", 0.125, "curl"},
          {S::Wait, nullptr, 5.0, "curl"}}},
        {"CapacitySign",
         "pops when the gym is full, then rests",
         {{S::Fire, "kapasitedolu", 0.125, "pop"}, {S::Wait, nullptr, 1.0, "still"}}},
    };
    for (const auto& d : drives) {
        SCOPED_TRACE(std::string(d.graph) + ": " + d.story);
        rt::Animator& a = load(d.graph);
        int index = 0;
        for (const auto& s : d.steps) {
            // A Wait matches none of the three tests, so its null name is not handed to the
            // animator.
            if (s.kind == S::SetTrue) a.set_bool(s.name, true);
            if (s.kind == S::SetFalse) a.set_bool(s.name, false);
            if (s.kind == S::Fire) a.set_trigger(s.name);
            advance(s.seconds);
            EXPECT_EQ(a.current_state(), s.state) << "after step " << index;
            ++index;
        }
        // Inside the loop, so an error is reported under the trace of the graph that caused it.
        expect_no_errors();
    }
}

TEST_F(ShippedGraphBehaviour, AShownAgainModelStartsFromRestAndTakesItsTrigger) {
    rt::Animator& a = load("TrainingModel");
    a.set_trigger("Run");
    advance(0.5);
    a.object().set_active(false);  // released and hidden
    a.object().set_active(true);   // the next customer: the model fires its exercise again
    // Read before any time runs, so the return to "idle" has to come from the hiding and showing
    // itself.
    EXPECT_EQ(a.current_state(), "idle");
    a.set_trigger("Run");
    advance(0.125);
    EXPECT_EQ(a.current_state(), "run");
    // Close to 0 shows that none of the 0.5 s played before hiding is carried into the new run.
    EXPECT_NEAR(a.state_time(), 0.0, 1e-9);
}

}  // namespace
