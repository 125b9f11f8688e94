// The animator component {"graph": "anims/<Name>", "speed", "keep_state_on_disable", "bools": {"Idle":
// true}}: named bool and trigger parameters driving the state machine of its graph (anim_graph.hpp). The
// animation service steps every enabled animator once per frame, after update() and the due routines, so
// parameters set during a frame take effect in that frame.
//
// Triggers: set_trigger sets one; the transition that fires on it consumes it. A trigger that no
// transition can take stays set until one can (or reset_trigger clears it), as in common engines.
// set_bool on a trigger parameter sets it (true) or clears it (false), which is how the player's movement
// "sets false" the cheering triggers.
//
// A parameter name the graph does not have: in content (the "bools" field, the graph's own conditions) a
// ContentError at load; at run time a std::logic_error naming the parameter, the graph and the object in
// debug builds (the frame loop logs it), a warning in the log otherwise.
//
// Deactivating the object (or disabling the animator) returns it to its default state with default
// parameter values, unless keep_state_on_disable is set.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/anim/anim_graph.hpp"
#include "runtime/anim/pose.hpp"
#include "runtime/core/component.hpp"

namespace rt {

class LoadContext;
class World;

class Animator : public Component {
  public:
    // Content fields.
    std::string graph;  // "anims/<Name>"
    float speed = 1.0f;
    bool keep_state_on_disable = false;

    // Loads the graph now (ContentError if it is missing or wrong) and enters its default state.
    void set_graph(std::string_view resource);
    void set_graph(World& world, std::string_view resource);
    const AnimGraph* graph_data() const { return graph_.get(); }

    // Parameters.
    void set_bool(std::string_view name, bool value);
    bool get_bool(std::string_view name) const;  // for a trigger: whether it is set
    void set_trigger(std::string_view name);
    void reset_trigger(std::string_view name);
    bool has_parameter(std::string_view name) const;

    // The state machine.
    const std::string& current_state() const;
    double state_time() const { return time_; }
    // Lengths of the state's clip played since it was entered (1.0: once through).
    double normalized_time() const;
    // Enters `state` at once (no conditions, no cross-fade).
    void play(std::string_view state);

    // The record, for tests and tools: every trigger set, and every state entered, in order (bounded).
    const std::vector<std::string>& fired_triggers() const { return fired_; }
    const std::vector<std::string>& entered_states() const { return entered_; }
    void clear_record();

    // Poses, evaluated only while AnimService::evaluate_poses is on (identity otherwise). "root" is this
    // object; an unknown bone name gives the identity pose.
    BonePose bone_pose(std::string_view bone) const;
    const BonePose& bone_pose(Bone bone) const { return pose_[bone]; }
    const Pose& pose() const { return pose_; }

    // Initial values for bool parameters, checked against the graph at load.
    void set_initial_bools(std::vector<std::pair<std::string, bool>> values, const LoadContext* ctx);

    void awake() override;
    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

    // Called by the animation service once per frame.
    void advance(double dt);
    void evaluate_pose();

  private:
    friend class AnimService;

    // Index of the parameter, or -1 after a release-build warning.
    int parameter(std::string_view name, bool trigger_call, const char* operation) const;
    void check_initial_bools() const;
    bool ready(const AnimTransition& t) const;
    void enter(int state, float blend);
    void reset();
    void note(std::vector<std::string>& record, std::string what);

    std::shared_ptr<const AnimGraph> graph_;
    std::vector<std::pair<std::string, bool>> initial_bools_;
    std::string bools_file_, bools_path_;  // where the initial bools were given, for errors
    std::vector<char> values_;             // bools and set triggers, by parameter index
    int state_ = 0;
    double time_ = 0;
    int previous_ = -1;  // the state faded out of, while a cross-fade runs
    double previous_time_ = 0;
    float blend_ = 0, blend_elapsed_ = 0;
    Pose pose_;
    std::vector<std::string> fired_, entered_;
    std::size_t service_slot_ = SIZE_MAX;
};

}  // namespace rt
