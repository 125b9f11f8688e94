// A DetourCrowd over one surface: agents by index, steering with local avoidance. The crowd has a fixed
// capacity; the navigation service replaces it with a larger one when it fills up.
#pragma once

#include <glm/glm.hpp>

#include "runtime/nav/nav_surface.hpp"

class dtCrowd;
struct dtCrowdAgent;

namespace rt {

struct NavAgentParams {
    float radius = 0.35f;
    float speed = 3.5f;
    float acceleration = 8.0f;
    // Steering around others. Near its goal an agent heads straight for it: velocity sampling keeps a
    // radius from the surface's edges (already a radius from the walls) and separation from neighbours
    // outweighs the slowing pull of the goal, either of which would hold it short of a goal for ever.
    bool avoid = true;
    bool operator==(const NavAgentParams&) const = default;
};

class NavCrowd {
  public:
    NavCrowd(const NavSurface& surface, int capacity, float max_agent_radius);
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    int capacity() const { return capacity_; }
    float max_agent_radius() const { return max_agent_radius_; }
    int size() const { return size_; }
    bool full() const { return size_ >= capacity_; }

    // Adds an agent at a point on the surface; -1 when the crowd is full.
    int add(glm::vec3 position, const NavAgentParams& params);
    void remove(int index);
    void set_params(int index, const NavAgentParams& params);
    bool request_target(int index, const NavLocation& target);
    void clear_target(int index);
    void update(float dt);

    const dtCrowdAgent& agent(int index) const;
    bool is_active(int index) const;
    glm::vec3 position(int index) const;
    glm::vec3 velocity(int index) const;
    // The agent lost its footing on the surface; DetourCrowd never recovers such an agent by itself.
    bool is_invalid(int index) const;
    // The crowd is still planning the path to the last target requested.
    bool is_planning(int index) const;
    // Planning gave up (no path); asking again may succeed once the queue frees up.
    bool target_failed(int index) const;
    bool has_target(int index) const;
    // The distance still to walk along the agent's corridor to the corridor's end.
    float corridor_distance(int index) const;
    // Where the corridor ends: the target, or the reachable point nearest to it when the path is partial.
    glm::vec3 corridor_end(int index) const;
    // The remaining distance when the corridor's end lies within the agent's next few corners, else a
    // negative value: a cheap arrival test.
    float near_end_distance(int index) const;

    const NavSurface& surface() const { return surface_; }

  private:
    const NavSurface& surface_;
    dtCrowd* crowd_ = nullptr;
    int capacity_ = 0;
    int size_ = 0;
    float max_agent_radius_ = 0;
};

}  // namespace rt
