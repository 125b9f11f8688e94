/*
 * Runs one object's state machine over a shared, read-only graph. Callers write bools and triggers
 * into values_, which runs parallel to the graph's parameters. When the service steps the
 * animator, advance moves the clocks, takes at most one transition and enters its target;
 * evaluate_pose then samples the result where poses are wanted. The state just left is kept in
 * previous_ with its own clock while the cross-fade lasts. A graph has to be set first, since
 * without one there are no values or states to index.
 */
#include "runtime/anim/animator.hpp"

#include <stdexcept>

#include "runtime/anim/anim_service.hpp"
#include "runtime/core/object.hpp"
#include "runtime/core/world.hpp"
#include "runtime/reflect/values.hpp"

namespace rt {

namespace {
constexpr std::size_t max_record = 512;
const BonePose rest_pose{};
const std::string no_state;
}  // namespace

void Animator::set_graph(std::string_view resource) {
    set_graph(world(), resource);
}

void Animator::set_graph(World& w, std::string_view resource) {
    graph_ = w.service<AnimService>().graph(resource);
    graph = std::string(resource);
    // Must come before reset, which uses find_parameter's result as an index for each initial
    // bool; an unknown name would give -1 there.
    check_initial_bools();
    reset();
}

void Animator::set_initial_bools(std::vector<std::pair<std::string, bool>> values, const LoadContext* ctx) {
    initial_bools_ = std::move(values);
    // File and path are copied because ctx is not kept. When the bools arrive before the graph,
    // the check runs later and can still name the place they came from.
    bools_file_ = ctx ? ctx->file() : std::string();
    bools_path_ = ctx ? ctx->path() : std::string();
    if (graph_) {
        check_initial_bools();
        reset();
    }
}

void Animator::check_initial_bools() const {
    for (auto& [name, value] : initial_bools_) {
        const int index = graph_->find_parameter(name);
        std::string problem;
        if (index < 0)
            problem = "the graph " + graph_->resource + " has no parameter \"" + name +
                      "\" (parameters: " + graph_->parameter_names() + ")";
        else if (graph_->parameters[static_cast<std::size_t>(index)].kind != ParameterKind::Bool)
            problem = "\"" + name + "\" is a trigger of " + graph_->resource + ", not a bool";
        if (problem.empty()) continue;
        if (bools_file_.empty())
            throw ContentError(graph_->resource + ".json", "", "initial bools: " + problem);
        throw ContentError(bools_file_, bools_path_ + "/" + name, problem);
    }
}

// The shared lookup behind the bool and trigger calls. A problem throws std::logic_error in debug
// builds; with NDEBUG it is logged and -1 comes back, so callers must test the index before using
// it. With trigger_call false the parameter's kind is not checked.
int Animator::parameter(std::string_view name, bool trigger_call, const char* operation) const {
    std::string problem;
    int index = -1;
    if (!graph_) {
        problem = "it has no graph";
    } else {
        index = graph_->find_parameter(name);
        if (index < 0)
            problem = "the graph " + graph_->resource + " has no parameter \"" + std::string(name) + "\"";
        else if (trigger_call &&
                 graph_->parameters[static_cast<std::size_t>(index)].kind != ParameterKind::Trigger)
            problem = "\"" + std::string(name) + "\" is a bool parameter of " + graph_->resource +
                      ", not a trigger";
    }
    if (problem.empty()) return index;
    const std::string what = std::string("Animator on '") + object().name + "': " + operation + "(\"" +
                             std::string(name) + "\"): " + problem;
#ifndef NDEBUG
    throw std::logic_error(what);
#else
    world().log().warning(what);
    return -1;
#endif
}

void Animator::set_bool(std::string_view name, bool value) {
    const int i = parameter(name, false, "set_bool");
    if (i >= 0) values_[static_cast<std::size_t>(i)] = value;
}

bool Animator::get_bool(std::string_view name) const {
    const int i = parameter(name, false, "get_bool");
    return i >= 0 && values_[static_cast<std::size_t>(i)];
}

void Animator::set_trigger(std::string_view name) {
    const int i = parameter(name, true, "set_trigger");
    if (i < 0) return;
    values_[static_cast<std::size_t>(i)] = true;
    // Setting a trigger that is already set is recorded again, although values_ holds a single
    // flag: two calls before a step give two entries but can fire only one transition.
    note(fired_, std::string(name));
    if (auto* service = world().find_service<AnimService>()) service->record(object().name, name);
}

void Animator::reset_trigger(std::string_view name) {
    const int i = parameter(name, true, "reset_trigger");
    if (i >= 0) values_[static_cast<std::size_t>(i)] = false;
}

bool Animator::has_parameter(std::string_view name) const {
    return graph_ && graph_->find_parameter(name) >= 0;
}

const std::string& Animator::current_state() const {
    return graph_ ? graph_->states[static_cast<std::size_t>(state_)].name : no_state;
}

// Does not wrap for looping clips: 1.5 seconds into a clip of 1.0 gives 1.5, so an exit_time of
// 2.0 means twice through. A clip without length counts as played once, which lets an exit_time of
// 1.0 pass and avoids dividing by zero.
double Animator::normalized_time() const {
    if (!graph_) return 0;
    const AnimState& s = graph_->states[static_cast<std::size_t>(state_)];
    return s.clip->length > 0 ? time_ / s.clip->length : 1.0;
}

void Animator::play(std::string_view state) {
    const int index = graph_ ? graph_->find_state(state) : -1;
    if (index < 0)
        throw std::logic_error("Animator on '" + object().name + "': play(\"" + std::string(state) +
                               "\"): no such state in " +
                               (graph_ ? graph_->resource : std::string("(no graph)")));
    // A blend of 0 is a hard cut, and it also ends a cross-fade still in progress.
    enter(index, 0);
}

void Animator::clear_record() {
    fired_.clear();
    entered_.clear();
}

BonePose Animator::bone_pose(std::string_view bone) const {
    const auto b = bone_from_name(bone);
    return b ? pose_[*b] : rest_pose;
}

void Animator::awake() {
    // A graph that is already set is left alone, because setting it again would reset parameters
    // changed before waking.
    if (!graph_ && !graph.empty()) set_graph(graph);
}

void Animator::on_enable() {
    world().service<AnimService>().add(*this);
}

void Animator::on_disable() {
    if (auto* service = world().find_service<AnimService>()) service->remove(*this);
    // Parameters, state and pose go back to their starting values now, so the next enable begins
    // in the default state.
    if (!keep_state_on_disable && graph_) reset();
}

void Animator::on_destroy() {
    // After on_disable this finds the slot already at SIZE_MAX and does nothing.
    if (auto* service = world().find_service<AnimService>()) service->remove(*this);
}

bool Animator::ready(const AnimTransition& t) const {
    if (t.exit_time && normalized_time() < *t.exit_time) return false;
    for (const AnimCondition& c : t.conditions)
        if (static_cast<bool>(values_[static_cast<std::size_t>(c.parameter)]) != c.value) return false;
    return true;
}

void Animator::advance(double dt) {
    if (!graph_) return;
    const double rate = dt * speed;
    // The clocks move before transitions are tested, so an exit_time reached in this step can fire
    // in it. With dt 0.02, speed 2 and a state speed of 0.5, time_ grows by 0.02.
    time_ += rate * graph_->states[static_cast<std::size_t>(state_)].speed;
    if (previous_ >= 0) {
        previous_time_ += rate * graph_->states[static_cast<std::size_t>(previous_)].speed;
        // Uses plain dt, not rate: a cross-fade lasts its duration whatever the animator's speed,
        // and finishes even at speed 0.
        blend_elapsed_ += static_cast<float>(dt);
        if (blend_elapsed_ >= blend_) previous_ = -1;
    }

    // Any-state transitions first, then the current state's own, each in file order; one per frame.
    const AnimTransition* chosen = nullptr;
    // Without the test against state_, an any-state transition on a bool would fire on every step
    // while the bool held, restarting its target each time.
    for (const AnimTransition& t : graph_->transitions)
        if (t.from == AnimTransition::any_state && (t.to != state_ || t.to_self) && ready(t)) {
            chosen = &t;
            break;
        }
    if (!chosen)
        for (const AnimTransition& t : graph_->transitions)
            if (t.from == state_ && ready(t)) {
                chosen = &t;
                break;
            }
    if (!chosen) return;
    // Only the triggers named by the chosen transition are used up. Another trigger stays set, so
    // one that nothing listens for now can still fire once a state that does is reached.
    for (const AnimCondition& c : chosen->conditions)
        if (graph_->parameters[static_cast<std::size_t>(c.parameter)].kind == ParameterKind::Trigger)
            values_[static_cast<std::size_t>(c.parameter)] = false;
    enter(chosen->to, chosen->duration);
}

void Animator::enter(int state, float blend) {
    // The old state and clock must be saved before they are overwritten. There is room for one
    // previous state: going to C while A is still fading into B blends from B alone, and A's share
    // drops out at once.
    previous_ = blend > 0 ? state_ : -1;
    previous_time_ = time_;
    blend_ = blend;
    blend_elapsed_ = 0;
    state_ = state;
    time_ = 0;
    note(entered_, graph_->states[static_cast<std::size_t>(state)].name);
}

void Animator::reset() {
    // Sizing the list to the graph's parameters is what makes the indices held by its conditions
    // valid here.
    values_.assign(graph_->parameters.size(), 0);
    for (std::size_t i = 0; i < graph_->parameters.size(); ++i)
        values_[i] = graph_->parameters[i].default_value;
    for (auto& [name, value] : initial_bools_)
        values_[static_cast<std::size_t>(graph_->find_parameter(name))] = value;
    previous_ = -1;
    state_ = -1;
    // Going through enter puts the default state into the entered_ record too, as any other state.
    enter(graph_->default_state, 0);
    pose_ = Pose{};
}

void Animator::evaluate_pose() {
    if (!graph_) return;
    const AnimState& s = graph_->states[static_cast<std::size_t>(state_)];
    pose_ = sample(*s.clip, time_, s.loop);
    if (previous_ >= 0 && blend_ > 0) {
        const AnimState& p = graph_->states[static_cast<std::size_t>(previous_)];
        // The factor rises from 0 to 1 over the fade: with blend_ at 0.2 and 0.05 seconds elapsed
        // it is 0.25.
        pose_ =
            blend(sample(*p.clip, previous_time_, p.loop), pose_, std::min(1.0f, blend_elapsed_ / blend_));
    }
}

void Animator::note(std::vector<std::string>& record, std::string what) {
    // Drops the oldest half at once: at 512 entries 256 go, so the shift to the front happens once
    // in 256 additions, not on each one.
    if (record.size() >= max_record) record.erase(record.begin(), record.begin() + max_record / 2);
    record.push_back(std::move(what));
}

}  // namespace rt
