// The navigation service: builds the surface from the scene when a scene has loaded (or on rebuild()),
// keeps the crowd of agents and moves them once per frame after update() and the due routines.
//
// The surface is the walkable floor of every enabled NavWalkable, minus the footprints of static colliders:
// enabled, solid (not trigger) colliders with no Rigidbody on their object or an ancestor. Colliders on an
// object that carries a NavWalkable (its own floor) or a NavAgent (something that walks) never block.
//
// Agents enabled while there is no surface wait and are placed once it is built. A scene that is put
// together by code gets its surface at the first frame after a NavWalkable was enabled.
//
// A window that wants its first picture early can have the build wait (build_after_load): the scene's
// geometry is still taken at load, and the surface is built from it by finish_build() or by the first
// call that needs it, whichever comes first, so nothing can tell the difference but the clock.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "runtime/core/library_clock.hpp"
#include "runtime/core/ref.hpp"
#include "runtime/core/world.hpp"
#include "runtime/nav/nav_crowd.hpp"
#include "runtime/nav/nav_settings.hpp"

namespace rt {

class NavAgent;

class NavService : public Service {
  public:
    explicit NavService(World& world);
    ~NavService() override;

    // Applies at the next build.
    NavSettings& settings() { return settings_; }

    // When true, a loaded scene's surface is built later from its geometry at load (see above); a scene
    // whose agents are already waiting at load is built at once, as they would be placed at once.
    void build_after_load(bool later) { build_after_load_ = later; }
    // Builds the surface a load left waiting, if any.
    void finish_build();
    bool build_waiting() const { return waiting_geometry_ != nullptr; }

    // Builds the surface from the scene now and places every agent on it again (keeping destinations).
    void rebuild();
    // The same from given geometry instead of the scene (tools and benchmarks).
    void rebuild_from(const NavGeometry& geometry);
    bool has_surface() const {
        settle();
        return surface_ != nullptr;
    }
    const NavSurface* surface() const {
        settle();
        return surface_.get();
    }
    // Wall-clock seconds the last build took.
    double last_build_seconds() const { return last_build_seconds_; }

    // Queries; without a surface they find nothing.
    std::optional<glm::vec3> nearest_point(glm::vec3 p) const;
    // A path leads from near `from` to within `max_gap` of `to`.
    bool is_reachable(glm::vec3 from, glm::vec3 to, float max_gap = 0.5f) const;

    // Enabled agents, placed or waiting.
    std::size_t agent_count() const;

    // For the components.
    void add_agent(NavAgent& agent);
    void remove_agent(NavAgent& agent);
    void walkable_enabled();
    void request_target(NavAgent& agent);
    void clear_target(NavAgent& agent);
    void warp(NavAgent& agent, glm::vec3 position);
    std::optional<NavLocation> locate(glm::vec3 p) const;
    const NavCrowd* crowd() const {
        settle();
        return crowd_.get();
    }
    // Time inside DetourCrowd's own update (benchmarks turn it on).
    LibraryClock& crowd_clock() { return crowd_clock_; }

  private:
    static NavAgentParams params_of(const NavAgent& agent);
    void scene_loaded();
    // Builds a waiting surface before anything reads the navigation state.
    void settle() const;
    void step(double dt);
    void drop_surface();
    void place(NavAgent& agent);
    // Adds the agent to the crowd at a surface point; false when the crowd is full.
    bool put_down(NavAgent& agent, glm::vec3 point);
    void unplace(NavAgent& agent);
    void grow_crowd(float radius);
    void write_back(NavAgent& agent, float dt);
    void check_arrival(NavAgent& agent);
    void sync_params(NavAgent& agent);
    void place_waiting();
    void purge_dead();

    World& world_;
    NavSettings settings_;
    std::unique_ptr<NavSurface> surface_;
    std::unique_ptr<NavCrowd> crowd_;
    std::vector<Ref<NavAgent>> by_index_;  // placed agents by crowd index; null where a slot is free
    std::vector<NavAgentParams> applied_;  // what the crowd was told, by crowd index
    std::vector<Ref<NavAgent>> waiting_;   // enabled, not yet placed
    bool build_wanted_ = false;
    bool build_after_load_ = false;
    std::unique_ptr<NavGeometry> waiting_geometry_;  // a loaded scene's, until its surface is built
    double last_build_seconds_ = 0;
    LibraryClock crowd_clock_;
};

}  // namespace rt
