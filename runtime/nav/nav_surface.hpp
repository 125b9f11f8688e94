// The navigation surface: a single-tile Detour navmesh built with Recast from a NavGeometry, and the
// queries on it. The floor is voxelised, obstacle footprints are cut out, and everything is shrunk by the
// agent radius, so an agent's centre may stand anywhere on the surface.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include <glm/glm.hpp>

#include "runtime/nav/nav_geometry.hpp"
#include "runtime/nav/nav_settings.hpp"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace rt {

// Recast or Detour refused the input (too large, out of memory, too many vertices).
class NavBuildError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A point on the surface and the polygon it lies on.
struct NavLocation {
    unsigned int polygon = 0;
    glm::vec3 point{0.0f};
};

class NavSurface {
  public:
    // Null when the geometry yields no walkable polygon (no floor, or a floor covered by obstacles). Read
    // back from the build cache when an entry for this very geometry is there and is a sound tile built
    // for it (bounds, agent, every count and index checked); built afresh otherwise. Either way the same
    // bytes reach Detour, so a cached surface navigates exactly as a built one.
    static std::unique_ptr<NavSurface> build(const NavGeometry& geometry, const NavSettings& settings);

    // The build cache's entry for a geometry: its key and the bytes it is bound to.
    struct CacheEntry {
        std::uint64_t key = 0;
        std::vector<unsigned char> identity;
    };
    static CacheEntry cache_entry_of(const NavGeometry& geometry, const NavSettings& settings);
    // The surface in a cache entry's payload, or null when the payload is not a sound tile of this
    // geometry. For the cache tests and the fuzzer, which forge payloads.
    static std::unique_ptr<NavSurface> from_cache_payload(const std::vector<unsigned char>& payload,
                                                          const NavGeometry& geometry,
                                                          const NavSettings& settings);
    // Whether this surface was read back from the cache rather than built.
    bool from_cache() const { return from_cache_; }
    ~NavSurface();
    NavSurface(const NavSurface&) = delete;
    NavSurface& operator=(const NavSurface&) = delete;

    // The surface point nearest to `p`, searched outward until the whole surface is covered.
    std::optional<NavLocation> locate(glm::vec3 p) const;
    std::optional<glm::vec3> nearest_point(glm::vec3 p) const;
    // A path leads from the surface point nearest `from` to within `max_gap` of `to`.
    bool is_reachable(glm::vec3 from, glm::vec3 to, float max_gap) const;
    // The corners of the shortest path from `from` towards `to` (ending as near `to` as the surface allows).
    std::vector<glm::vec3> find_path(glm::vec3 from, glm::vec3 to) const;

    int polygon_count() const { return polygon_count_; }
    glm::vec3 bounds_min() const { return bounds_min_; }
    glm::vec3 bounds_max() const { return bounds_max_; }
    const NavSettings& settings() const { return settings_; }

    dtNavMesh& mesh() const { return *mesh_; }
    dtNavMeshQuery& query() const { return *query_; }
    const dtQueryFilter& filter() const { return *filter_; }

    // Polygons are flagged with this; the query filter passes only it.
    static constexpr unsigned short walkable_flag = 1;

    struct BuiltTile;

  private:
    NavSurface() = default;
    static std::unique_ptr<NavSurface> from_tile(const BuiltTile& tile, const NavSettings& settings);

    NavSettings settings_;
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    std::unique_ptr<dtQueryFilter> filter_;
    int polygon_count_ = 0;
    glm::vec3 bounds_min_{0.0f}, bounds_max_{0.0f};
    bool from_cache_ = false;
};

}  // namespace rt
