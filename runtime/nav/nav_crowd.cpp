/*
 * Wraps a DetourCrowd, translating the runtime's parameters and vectors to Detour's and its agent
 * states to simple questions. Callers add an agent, request a target for its index and call
 * update(); planning advances over those updates, so is_planning(), target_failed() and
 * has_target() tell how far a request has come. The distance functions measure along the agent's
 * corridor, either in full or only through its next corners. The surface is held by reference and
 * must outlive the crowd.
 */
#include "runtime/nav/nav_crowd.hpp"

#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <new>

namespace rt {

namespace {

glm::vec3 vec(const float* v) {
    return {v[0], v[1], v[2]};
}

dtCrowdAgentParams crowd_params(const NavAgentParams& p, const NavSettings& s) {
    dtCrowdAgentParams out{};
    out.radius = p.radius;
    out.height = s.agent_height;
    out.maxAcceleration = p.acceleration;
    out.maxSpeed = p.speed;
    // Others are seen from about two body widths away: enough to steer around them at walking pace, and a
    // packed queue does not make every agent look at (and sample against) half the hall.
    out.collisionQueryRange = p.radius * 4.0f;
    // Both ranges scale with the body: a radius of 0.35 gives 1.4 m for neighbours and 10.5 m for
    // path shortcuts.
    out.pathOptimizationRange = p.radius * 30.0f;
    out.separationWeight = 2.0f;
    out.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                      (p.avoid ? DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION : 0);
    out.obstacleAvoidanceType = 0;
    out.queryFilterType = 0;
    return out;
}

}  // namespace

NavCrowd::NavCrowd(const NavSurface& surface, int capacity, float max_agent_radius)
    : surface_(surface), capacity_(capacity), max_agent_radius_(max_agent_radius) {
    crowd_ = dtAllocCrowd();
    if (!crowd_ || !crowd_->init(capacity, max_agent_radius, &surface.mesh())) {
        // The destructor does not run when a constructor throws, so the crowd has to be freed
        // here.
        dtFreeCrowd(crowd_);
        throw std::bad_alloc();
    }
    // Filter 0 is the one crowd_params() selects through queryFilterType; it limits paths to
    // polygons flagged walkable.
    crowd_->getEditableFilter(0)->setIncludeFlags(NavSurface::walkable_flag);
    // Cheap adaptive sampling (one ring of five directions, no refinement): separation and the crowd's own
    // collision pass keep customers apart, and the cost per agent stays nearly flat as the gym fills up.
    dtObstacleAvoidanceParams avoidance = *crowd_->getObstacleAvoidanceParams(0);
    // The values come from a copy of slot 0, so parameters not set here keep Detour's defaults.
    // crowd_params() points each agent at that same slot.
    avoidance.velBias = 0.5f;
    avoidance.adaptiveDivs = 5;
    avoidance.adaptiveRings = 1;
    avoidance.adaptiveDepth = 1;
    crowd_->setObstacleAvoidanceParams(0, &avoidance);
}

NavCrowd::~NavCrowd() {
    dtFreeCrowd(crowd_);
}

int NavCrowd::add(glm::vec3 position, const NavAgentParams& params) {
    if (full()) return -1;
    const dtCrowdAgentParams p = crowd_params(params, surface_.settings());
    // Detour takes a point as three floats in a row, which is how glm::vec3 lays out x, y and z.
    const int index = crowd_->addAgent(&position.x, &p);
    if (index >= 0) ++size_;
    return index;
}

void NavCrowd::remove(int index) {
    // Removing an agent twice must not lower size_ twice, or full() would report room that is not
    // there.
    if (index < 0 || !crowd_->getAgent(index)->active) return;
    crowd_->removeAgent(index);
    --size_;
}

void NavCrowd::set_params(int index, const NavAgentParams& params) {
    const dtCrowdAgentParams p = crowd_params(params, surface_.settings());
    crowd_->updateAgentParameters(index, &p);
}

bool NavCrowd::request_target(int index, const NavLocation& target) {
    // True means the request was accepted, not that a path exists; the plan can still fail in a
    // later update.
    return crowd_->requestMoveTarget(index, target.polygon, &target.point.x);
}

void NavCrowd::clear_target(int index) {
    crowd_->resetMoveTarget(index);
}

void NavCrowd::update(float dt) {
    crowd_->update(dt, nullptr);
}

const dtCrowdAgent& NavCrowd::agent(int index) const {
    // The index must be one that add() returned, since the agent is dereferenced directly.
    return *crowd_->getAgent(index);
}

bool NavCrowd::is_active(int index) const {
    return agent(index).active;
}

glm::vec3 NavCrowd::position(int index) const {
    return vec(agent(index).npos);
}

glm::vec3 NavCrowd::velocity(int index) const {
    return vec(agent(index).vel);
}

bool NavCrowd::is_invalid(int index) const {
    return agent(index).state == DT_CROWDAGENT_STATE_INVALID;
}

bool NavCrowd::is_planning(int index) const {
    const auto s = agent(index).targetState;
    return s == DT_CROWDAGENT_TARGET_REQUESTING || s == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           s == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

bool NavCrowd::target_failed(int index) const {
    return agent(index).targetState == DT_CROWDAGENT_TARGET_FAILED;
}

bool NavCrowd::has_target(int index) const {
    const auto s = agent(index).targetState;
    // A failed target still counts as one; target_failed() tells the two apart. Steering by a set
    // velocity has no destination and does not count.
    return s != DT_CROWDAGENT_TARGET_NONE && s != DT_CROWDAGENT_TARGET_VELOCITY;
}

float NavCrowd::corridor_distance(int index) const {
    const dtCrowdAgent& ag = agent(index);
    // The buffer bounds the measurement: a path with more than 256 corners is summed only up to
    // the last one that fits.
    constexpr int max_corners = 256;
    float corners[max_corners * 3];
    int count = 0;
    surface_.query().findStraightPath(ag.npos, ag.corridor.getTarget(), ag.corridor.getPath(),
                                      ag.corridor.getPathCount(), corners, nullptr, nullptr, &count,
                                      max_corners);
    float total = 0;
    glm::vec3 at = vec(ag.npos);
    for (int i = 0; i < count; ++i) {
        total += glm::distance(at, vec(corners + i * 3));
        at = vec(corners + i * 3);
    }
    return total;
}

glm::vec3 NavCrowd::corridor_end(int index) const {
    return vec(agent(index).corridor.getTarget());
}

float NavCrowd::near_end_distance(int index) const {
    const dtCrowdAgent& ag = agent(index);
    // With no corners to follow, the straight line to the corridor's end stands in for the path.
    if (ag.ncorners == 0) return glm::distance(vec(ag.npos), vec(ag.corridor.getTarget()));
    // Unless the last known corner is the end of the path, more corridor lies beyond it and the
    // sum would be too short. Callers must therefore test for a negative result before comparing
    // distances.
    if (!(ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END)) return -1.0f;
    float total = 0;
    // Summed corner by corner: 3 m to a corner and 4 m on to the end gives 7, whatever the
    // straight line is.
    glm::vec3 at = vec(ag.npos);
    for (int i = 0; i < ag.ncorners; ++i) {
        total += glm::distance(at, vec(ag.cornerVerts + i * 3));
        at = vec(ag.cornerVerts + i * 3);
    }
    return total;
}

}  // namespace rt
