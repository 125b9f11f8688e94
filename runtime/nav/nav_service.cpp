/*
 * Ties the navigation surface and the crowd to the world's frame. A scene load builds the surface
 * or keeps its geometry for later, and code that reads surface or crowd calls settle() first to
 * finish a postponed build. Agents sit in waiting_ or in by_index_, whose positions match the
 * crowd's slots and applied_. Each frame step() places waiting agents, notices objects moved from
 * outside, sends changed parameters, advances the crowd, then checks arrival and writes movement
 * back. Replacing the crowd hands out new indices, so crowd_index_ must be read again afterwards.
 */
#include "runtime/nav/nav_service.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "runtime/nav/nav_agent.hpp"
#include "runtime/nav/nav_scene.hpp"
#include "runtime/nav/nav_surface.hpp"

namespace rt {

namespace {

constexpr int initial_capacity = 64;
constexpr float arrive_distance = 0.05f;     // within this of the destination counts as there
constexpr float pushed_off_distance = 0.5f;  // an arrived agent pushed this far beyond it walks back
constexpr float teleport_distance = 1e-3f;   // the game moved the object itself
constexpr float move_epsilon = 1e-5f;
constexpr float turn_min_speed = 0.05f;
constexpr double max_substep = 0.05;
constexpr int max_substeps = 4;
constexpr double retry_delay = 0.5;

// Brings an angle difference into the half turn either way, so turning takes the short side: from
// 170 to -170 degrees the raw difference is -340, which becomes +20.
float wrap_radians(float a) {
    constexpr float pi = 3.14159265358979f;
    while (a > pi) a -= 2 * pi;
    while (a < -pi) a += 2 * pi;
    return a;
}

}  // namespace

// The speed is capped by brake_speed_, which check_arrival() lowers on approach; the value 1e9 set
// elsewhere amounts to no cap. The last field goes false once near_goal_ is set.
NavAgentParams NavService::params_of(const NavAgent& a) {
    return {std::max(0.01f, a.radius), std::clamp(a.speed, 0.0f, a.brake_speed_),
            std::max(0.0f, a.acceleration), !a.near_goal_};
}

NavService::NavService(World& world) : world_(world) {
    world.add_system(Phase::SceneUnloading, 0, [this](double) { drop_surface(); });
    world.add_system(Phase::SceneLoaded, 0, [this](double) { scene_loaded(); });
    world.add_system(Phase::PostUpdate, 0, [this](double dt) { step(dt); });
}

NavService::~NavService() = default;

// ---------------------------------------------------------------- the surface

void NavService::scene_loaded() {
    // Agents already waiting need the surface at once. Otherwise the geometry is captured now, so
    // changes made to the scene before the postponed build do not enter it.
    if (!build_after_load_ || !waiting_.empty()) return rebuild();
    waiting_geometry_ = std::make_unique<NavGeometry>(gather_nav_geometry(world_));
}

void NavService::finish_build() {
    if (!waiting_geometry_) return;
    // Moved to a local because rebuild_from() resets the member, which would free the geometry it
    // is reading. It also leaves nothing pending for the settle() calls made while agents are
    // placed.
    const std::unique_ptr<NavGeometry> geometry = std::move(waiting_geometry_);
    rebuild_from(*geometry);
}

void NavService::settle() const {
    // The surface was settled at load; building it now is only finishing that load, so a reader that
    // holds the service const may trigger it.
    if (waiting_geometry_) const_cast<NavService*>(this)->finish_build();
}

void NavService::rebuild() {
    rebuild_from(gather_nav_geometry(world_));
}

void NavService::rebuild_from(const NavGeometry& geometry) {
    waiting_geometry_.reset();  // replaced by this build
    // Everyone is placed again on the new surface where they stand now.
    std::vector<Ref<NavAgent>> agents;
    // Gathered before drop_surface() empties by_index_; references to destroyed agents are left
    // out here.
    for (auto& r : by_index_)
        if (r) agents.push_back(r);
    for (auto& r : waiting_)
        if (r) agents.push_back(r);
    drop_surface();
    // drop_surface() has just moved the placed agents in here, and they are already in the local
    // list; without the clear they would be queued twice.
    waiting_.clear();

    const auto started = std::chrono::steady_clock::now();
    try {
        surface_ = NavSurface::build(geometry, settings_);
    } catch (const NavBuildError& e) {
        // A failed build leaves surface_ null, the same state as a scene without floors: the
        // agents wait and queries find nothing.
        world_.log().error(e.what());
    }
    last_build_seconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Cleared even after a failure, so step() does not repeat a failing build every frame; the
    // next walkable_enabled() asks again.
    build_wanted_ = false;

    if (surface_) {
        // Doubles until everyone fits: 100 agents give 128 slots.
        int capacity = initial_capacity;
        while (capacity < static_cast<int>(agents.size())) capacity *= 2;
        // The crowd gets its largest radius when it is made, so it starts from the widest agent
        // known now; a wider one later costs a grow_crowd().
        float radius = settings_.agent_radius;
        for (auto& a : agents) radius = std::max(radius, params_of(*a).radius);
        crowd_ = std::make_unique<NavCrowd>(*surface_, capacity, radius);
        by_index_.assign(static_cast<std::size_t>(capacity), nullptr);
        applied_.assign(static_cast<std::size_t>(capacity), {});
    } else if (!agents.empty()) {
        world_.log().warning("navigation: scene '" + world_.active_scene_name() +
                             "' has no walkable surface; " + std::to_string(agents.size()) +
                             " agent(s) cannot move");
    }
    for (auto& a : agents) {
        // The snapped destination belongs to the old surface. Clearing the flag makes
        // request_target() locate the original target_ on the new one.
        a->destination_snapped_ = false;
        waiting_.push_back(a);
    }
    place_waiting();
}

// Returns live agents to waiting_ with their destinations kept, so a later surface can take them
// up again.
void NavService::drop_surface() {
    waiting_geometry_.reset();
    for (auto& r : by_index_)
        if (NavAgent* a = r.get()) {
            a->crowd_index_ = -1;
            a->target_requested_ = false;
            waiting_.push_back(r);
        }
    by_index_.clear();
    applied_.clear();
    // The crowd was made from a reference to the surface, so it goes first.
    crowd_.reset();
    surface_.reset();
}

// Just raises a flag, so several floors enabled in one frame share the build that step() makes.
// With a surface present, a new floor enters at the next rebuild.
void NavService::walkable_enabled() {
    settle();
    if (!surface_) build_wanted_ = true;
}

std::optional<NavLocation> NavService::locate(glm::vec3 p) const {
    settle();
    return surface_ ? surface_->locate(p) : std::nullopt;
}

std::optional<glm::vec3> NavService::nearest_point(glm::vec3 p) const {
    settle();
    return surface_ ? surface_->nearest_point(p) : std::nullopt;
}

bool NavService::is_reachable(glm::vec3 from, glm::vec3 to, float max_gap) const {
    settle();
    return surface_ && surface_->is_reachable(from, to, max_gap);
}

std::size_t NavService::agent_count() const {
    std::size_t n = 0;
    for (auto& r : by_index_) n += r ? 1 : 0;
    for (auto& r : waiting_) n += r ? 1 : 0;
    return n;
}

// ---------------------------------------------------------------- agents joining and leaving

void NavService::add_agent(NavAgent& agent) {
    settle();
    agent.service_ = this;
    if (agent.on_surface()) return;
    // Enabling an agent twice must not queue it twice, or it would be placed in two slots.
    if (std::find(waiting_.begin(), waiting_.end(), &agent) == waiting_.end()) waiting_.emplace_back(agent);
    place_waiting();
}

void NavService::remove_agent(NavAgent& agent) {
    settle();
    unplace(agent);
    std::erase_if(waiting_, [&](const Ref<NavAgent>& r) { return !r || r.get() == &agent; });
}

void NavService::place_waiting() {
    if (!crowd_ || waiting_.empty()) return;
    // place() appends agents it could not put down to waiting_, so the loop runs over a separate
    // list; those agents are tried again at the next call.
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (auto& r : waiting)
        if (NavAgent* a = r.get()) place(*a);
}

void NavService::place(NavAgent& agent) {
    const auto at = surface_->locate(agent.object().position());
    // Room is made before adding, both for a full crowd and for an agent wider than the crowd was
    // made for.
    if (at && (crowd_->full() || params_of(agent).radius > crowd_->max_agent_radius()))
        grow_crowd(params_of(agent).radius);
    if (!at || !put_down(agent, at->point)) waiting_.emplace_back(agent);
    // Takes the object's own position rather than the surface point, so step() does not see the
    // placement as a teleport; write_back() then moves the object onto the surface.
    agent.last_position_ = agent.object().position();
}

bool NavService::put_down(NavAgent& agent, glm::vec3 point) {
    const NavAgentParams params = params_of(agent);
    const int index = crowd_->add(point, params);
    agent.crowd_index_ = index;
    // A new slot has no target. The flag is cleared here, and the last step asks again for an
    // agent still on its way.
    agent.target_requested_ = false;
    if (index < 0) return false;
    by_index_[static_cast<std::size_t>(index)] = agent;
    applied_[static_cast<std::size_t>(index)] = params;
    if (agent.has_destination_ && !agent.stopped_ && !agent.arrived_) request_target(agent);
    return true;
}

void NavService::unplace(NavAgent& agent) {
    const int index = agent.crowd_index_;
    agent.crowd_index_ = -1;
    agent.target_requested_ = false;
    // A destroyed agent reads as null in by_index_, so drop_surface() leaves its old index set.
    // These checks keep that index from a missing or smaller crowd.
    if (index < 0 || !crowd_ || static_cast<std::size_t>(index) >= by_index_.size()) return;
    // A slot freed for a dead agent may have been given to another since.
    if (by_index_[static_cast<std::size_t>(index)].get() != &agent) return;
    crowd_->remove(index);
    by_index_[static_cast<std::size_t>(index)] = nullptr;
}

// Replaces the crowd with one of more slots or a larger radius and puts everyone down again by
// position, so velocities and slot indices are not carried over.
void NavService::grow_crowd(float radius) {
    struct Moving {
        Ref<NavAgent> agent;
        glm::vec3 position;
    };
    std::vector<Moving> placed;
    for (std::size_t i = 0; i < by_index_.size(); ++i)
        if (by_index_[i]) placed.push_back({by_index_[i], crowd_->position(static_cast<int>(i))});
    // Doubles only when full: a full crowd of 64 becomes 128, while a mere radius change keeps 64.
    const int capacity = std::max(initial_capacity, crowd_->capacity() * (crowd_->full() ? 2 : 1));
    radius = std::max(radius, crowd_->max_agent_radius());
    crowd_ = std::make_unique<NavCrowd>(*surface_, capacity, radius);
    by_index_.assign(static_cast<std::size_t>(capacity), nullptr);
    applied_.assign(static_cast<std::size_t>(capacity), {});
    for (auto& m : placed)
        if (!put_down(*m.agent, m.position)) waiting_.push_back(m.agent);
}

// A null entry means either a free slot or a destroyed agent, and is_active() tells them apart.
// Running before place_waiting() lets the freed slots be reused in the same frame.
void NavService::purge_dead() {
    // Destroyed agents read as null at once but hear on_disable only at the end of the frame.
    if (crowd_)
        for (std::size_t i = 0; i < by_index_.size(); ++i)
            if (!by_index_[i] && crowd_->is_active(static_cast<int>(i))) crowd_->remove(static_cast<int>(i));
    std::erase_if(waiting_, [](const Ref<NavAgent>& r) { return !r; });
}

// ---------------------------------------------------------------- destinations

void NavService::request_target(NavAgent& agent) {
    settle();
    agent.arrived_ = false;
    agent.brake_speed_ = 1e9f;
    agent.near_goal_ = false;
    // Nothing is lost off the surface: put_down() makes the request once the agent has a slot.
    if (!agent.on_surface()) return;
    const auto at = surface_->locate(agent.destination_snapped_ ? agent.destination_ : agent.target_);
    if (!at) return;
    agent.destination_ = at->point;
    agent.destination_snapped_ = true;
    crowd_->request_target(agent.crowd_index_, *at);
    agent.target_requested_ = true;
    // Spaces out retries, so an unreachable target is planned again at most every half second by
    // step().
    agent.retry_at_ = world_.time().time + retry_delay;
}

void NavService::clear_target(NavAgent& agent) {
    settle();
    if (agent.on_surface()) crowd_->clear_target(agent.crowd_index_);
    agent.target_requested_ = false;
}

void NavService::warp(NavAgent& agent, glm::vec3 position) {
    settle();
    Object& o = agent.object();
    const auto at = surface_ ? surface_->locate(position) : std::nullopt;
    if (!agent.on_surface() || !at) {
        o.set_position(position);
        agent.last_position_ = o.position();
        return;
    }
    // DetourCrowd cannot move an agent; it is put down afresh.
    unplace(agent);
    o.set_position(at->point);
    agent.last_position_ = o.position();
    // A warped agent with a destination sets off again, even if it had arrived; put_down() issues
    // the request.
    agent.arrived_ = false;
    if (!put_down(agent, at->point)) waiting_.emplace_back(agent);
}

// ---------------------------------------------------------------- the frame

void NavService::step(double dt) {
    // Nothing walks yet: a surface still waiting to be built can wait on.
    if (waiting_geometry_ && waiting_.empty()) return;
    settle();
    if (build_wanted_ && !surface_) rebuild();
    purge_dead();
    place_waiting();
    // A zero-length frame (paused clock) must not reach the crowd: its steering divides by dt.
    if (!crowd_ || !(dt > 0)) return;

    // Copied first because warp() and grow_crowd() rewrite by_index_ during the loops. They can
    // also leave an agent unplaced, hence the repeated on_surface() checks.
    std::vector<NavAgent*> placed;
    for (auto& r : by_index_)
        if (NavAgent* a = r.get()) placed.push_back(a);
    for (NavAgent* a : placed) {
        if (glm::distance(a->object().position(), a->last_position_) > teleport_distance)
            warp(*a, a->object().position());
        if (!a->on_surface()) continue;
        sync_params(*a);
        if (a->target_requested_ && crowd_->target_failed(a->crowd_index_) &&
            world_.time().time >= a->retry_at_)
            request_target(*a);
    }

    // A frame of 0.12 s runs as three steps of 0.04 s. Beyond 0.2 s the count stays at four and
    // the steps grow longer instead.
    const int substeps = std::clamp(static_cast<int>(std::ceil(dt / max_substep)), 1, max_substeps);
    crowd_clock_.time([&] {
        for (int i = 0; i < substeps; ++i) crowd_->update(static_cast<float>(dt / substeps));
    });

    for (NavAgent* a : placed) {
        if (!a->on_surface()) continue;
        if (crowd_->is_invalid(a->crowd_index_)) {
            // Fell off the surface: put it back down where it is.
            warp(*a, a->object().position());
            continue;
        }
        check_arrival(*a);
        write_back(*a, static_cast<float>(dt));
    }
}

void NavService::sync_params(NavAgent& agent) {
    const NavAgentParams params = params_of(agent);
    const auto index = static_cast<std::size_t>(agent.crowd_index_);
    if (params == applied_[index]) return;
    if (params.radius > crowd_->max_agent_radius()) {
        grow_crowd(params.radius);
        // grow_crowd() has already put every placed agent down with fresh parameters, and the
        // index read above may be out of date.
        return;
    }
    crowd_->set_params(agent.crowd_index_, params);
    applied_[index] = params;
}

void NavService::check_arrival(NavAgent& agent) {
    if (!agent.has_destination_ || agent.stopped_) return;
    const int index = agent.crowd_index_;
    const float stop_at = std::max(agent.stopping_distance, arrive_distance);
    if (agent.arrived_) {
        const glm::vec3 d = crowd_->position(index) - agent.destination_;
        // Restarts only well outside the stopping range, so small shoves do not set an arrived
        // agent walking: with no stopping distance it stays until 0.55 m away. Height is ignored.
        if (glm::length(glm::vec2(d.x, d.z)) > stop_at + pushed_off_distance) request_target(agent);
        return;
    }
    if (!agent.target_requested_ || crowd_->is_planning(index) || !crowd_->has_target(index)) return;
    const float along = crowd_->near_end_distance(index);
    if (along < 0) return;
    // On a partial path the corridor ends short of the destination. Adding the gap keeps an agent
    // at a dead end 3 m away from counting as arrived.
    const float gap = glm::distance(crowd_->corridor_end(index), agent.destination_);
    const float remaining = along + gap;
    agent.near_goal_ = remaining - stop_at < 2 * agent.radius;
    if (remaining <= stop_at) {
        agent.arrived_ = true;
        agent.brake_speed_ = 1e9f;
        clear_target(agent);
    } else if (agent.stopping_distance > 0) {
        // The crowd slows down only near the corridor's end; short of it, brake so as to stop in time.
        constexpr float creep = 0.05f;
        // Speed from which the agent can stop in the distance left, v = sqrt(2ad): at 8 m/s² with
        // 1 m to go it is 4 m/s. The creep floor keeps it from stalling just short. The new cap
        // reaches the crowd through sync_params() next frame.
        agent.brake_speed_ =
            std::max(creep, std::sqrt(2 * std::max(0.1f, agent.acceleration) * (remaining - stop_at)));
    }
}

void NavService::write_back(NavAgent& agent, float dt) {
    Object& o = agent.object();
    const glm::vec3 p = crowd_->position(agent.crowd_index_);
    // Skips tiny changes, so a standing agent's object is not rewritten every frame.
    if (glm::distance(p, agent.last_position_) > move_epsilon) {
        o.set_position(p);
        agent.last_position_ = o.position();
    }
    const glm::vec3 v = crowd_->velocity(agent.crowd_index_);
    if (glm::length(glm::vec2(v.x, v.z)) < turn_min_speed || agent.angular_speed <= 0) return;
    const glm::vec3 f = o.forward();
    // Yaw is measured from +Z, hence x before z in both calls.
    const float wanted = wrap_radians(std::atan2(v.x, v.z) - std::atan2(f.x, f.z));
    const float most = glm::radians(agent.angular_speed) * dt;
    const float turn = std::clamp(wanted, -most, most);
    // Multiplying on the left turns about the world's vertical axis, so any tilt the object has is
    // kept.
    if (std::abs(turn) > 1e-5f) o.set_rotation(glm::angleAxis(turn, glm::vec3(0, 1, 0)) * o.rotation());
}

}  // namespace rt
