// A navigation agent: walks its object over the navigation surface to a destination, avoiding other
// agents. Each frame the navigation service moves the object (height taken from the surface) and turns it
// toward where it walks at `angular_speed`. The object's transform is written only when it moves or turns,
// so a standing agent leaves `has_changed` alone.
//
// Deactivating the object drops the agent and its destination; activating it places the agent where the
// object stands. Moving the object's transform from game code warps the agent there.
//
// Content: "NavAgent" {speed, acceleration, radius, stopping_distance, angular_speed}
#pragma once

#include <glm/glm.hpp>

#include "runtime/core/component.hpp"

namespace rt {

class NavService;

class NavAgent : public Component {
  public:
    float speed = 3.5f;              // m/s
    float acceleration = 8.0f;       // m/s^2
    float radius = 0.35f;            // for avoidance between agents (m)
    float stopping_distance = 0.0f;  // stops this far before the destination (m)
    float angular_speed = 120.0f;    // degrees per second

    // Walks to the surface point nearest to `target` (a point off the surface snaps onto it). Also clears
    // a stop(). Before the surface exists the point is kept and snapped once it is built. Returns false
    // only when a surface exists and has no point at all to offer.
    bool set_destination(glm::vec3 target);
    // The destination as snapped onto the surface (the object's position when there is none).
    glm::vec3 destination() const;
    bool has_destination() const { return has_destination_; }
    // Paths are available at once: remaining_distance() is meaningful right after set_destination().
    bool path_pending() const { return false; }
    // Distance still to walk: along the path once planned, in a straight line before that; 0 without a
    // destination. For an unreachable destination it includes the gap between the path's end and it.
    float remaining_distance() const;
    // Has a destination and is within stopping_distance of it (or at it).
    bool reached_destination() const { return has_destination_ && arrived_; }
    glm::vec3 velocity() const;

    // Stops walking; the destination is kept (resume() walks on, set_destination() walks anew).
    void stop();
    void resume();
    bool is_stopped() const { return stopped_; }
    // Moves the agent (and its object) to the surface point nearest to `position`; keeps its destination.
    void warp(glm::vec3 position);
    // Placed on a built surface (false while the surface is missing or the object inactive).
    bool on_surface() const { return crowd_index_ >= 0; }

    void on_enable() override;
    void on_disable() override;

  private:
    friend class NavService;

    NavService* service_ = nullptr;
    int crowd_index_ = -1;
    glm::vec3 target_{0.0f};       // as asked for
    glm::vec3 destination_{0.0f};  // target_ snapped onto the surface, once there is one
    bool has_destination_ = false;
    bool destination_snapped_ = false;
    bool stopped_ = false;
    bool arrived_ = false;
    bool target_requested_ = false;  // the crowd has been asked to walk to destination_
    double retry_at_ = 0;            // game time of the next request after a failed plan
    float brake_speed_ = 1e9f;       // top speed that still stops at stopping_distance
    bool near_goal_ = false;         // steers straight for the last stretch
    glm::vec3 last_position_{0.0f};  // the object's position when the service last placed or moved it
};

}  // namespace rt
