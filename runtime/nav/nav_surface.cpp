/*
 * Turns floors and obstacles into a single-tile Detour mesh and answers point and path queries on
 * it. build() serialises its inputs, looks them up in the build cache, and runs the Recast
 * pipeline in build_tile() when no cached payload passes unpack(). Both routes end in from_tile(),
 * which gives Detour its own copy and sets up the query and filter. Queries first snap their
 * points to a polygon with locate(). The payload layout, the bounds and the half-voxel height
 * correction are each handled in more than one function and must change together.
 */
#include "runtime/nav/nav_surface.hpp"

#include "runtime/content/build_cache.hpp"
#include "runtime/nav/nav_tile_check.hpp"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>

namespace rt {

static_assert(std::is_same_v<dtPolyRef, unsigned int>,
              "NavLocation keeps Detour's 32-bit polygon references");

namespace {

// Keeps Recast's error messages so a failed build says why.
class BuildContext : public rcContext {
  public:
    // Logging stays on, since doLog() is how error text arrives; the timers are not needed.
    BuildContext() : rcContext(true) { enableTimer(false); }
    std::string last_error;

  protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        // A later error replaces an earlier one. The length is clamped because a negative value
        // would turn into a huge size.
        if (category == RC_LOG_ERROR) last_error.assign(msg, static_cast<std::size_t>(std::max(0, len)));
    }
};

// Owners for Recast's intermediate results.
struct RecastParts {
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* compact = nullptr;
    rcContourSet* contours = nullptr;
    rcPolyMesh* polys = nullptr;
    rcPolyMeshDetail* detail = nullptr;
    // fail() throws out of the middle of build_tile(), and this frees whatever had been made by
    // then; the Recast free functions accept null.
    ~RecastParts() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(compact);
        rcFreeContourSet(contours);
        rcFreePolyMesh(polys);
        rcFreePolyMeshDetail(detail);
    }
};

// The step name says where the build stopped; Recast's last error is added when there is one.
[[noreturn]] void fail(const BuildContext& ctx, const char* step) {
    throw NavBuildError(std::string("navigation surface: ") + step + " failed" +
                        (ctx.last_error.empty() ? "" : ": " + ctx.last_error));
}

// Converts metres to voxels, rounding height and radius up and climb down so the grid is no more
// permissive than the settings. With the defaults, a 0.35 m radius over 0.12 m cells is 2.9, so 3
// cells or 0.36 m.
rcConfig make_config(const NavSettings& s, const NavGeometry& g) {
    rcConfig cfg{};
    cfg.cs = s.cell_size;
    cfg.ch = s.cell_height;
    cfg.walkableSlopeAngle = s.max_slope_degrees;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agent_height / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agent_max_climb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agent_radius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Areas count cells: at 0.12 m, 64 cells are about 0.92 m², below which isolated regions are
    // dropped, and regions under 400 cells (5.76 m²) are merged into neighbours where possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    // Six is the most vertices Detour accepts for a polygon.
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;

    // The grid spans the floors alone, so distant obstacles do not enlarge it. Without floors
    // these limits would stay inverted, which is why the callers return early on an empty list.
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const auto& q : g.floors)
        for (const auto& c : q.corners) {
            lo = glm::min(lo, c);
            hi = glm::max(hi, c);
        }
    // Room below and above the floor. The lowest floor lies in the middle of a voxel layer, so it is
    // always rasterised as that layer (its top half a voxel up, taken off again after the build).
    lo.y -= 10.5f * s.cell_height;
    // Leaves headroom for an agent standing on the highest floor.
    hi.y += s.agent_height + 1.0f;
    for (int i = 0; i < 3; ++i) {
        cfg.bmin[i] = lo[i];
        cfg.bmax[i] = hi[i];
    }
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    return cfg;
}

void rasterize_floors(BuildContext& ctx, const rcConfig& cfg, const NavGeometry& g, rcHeightfield& solid) {
    std::vector<float> verts;
    std::vector<int> tris;
    for (const auto& q : g.floors) {
        const int base = static_cast<int>(verts.size() / 3);
        for (const auto& c : q.corners) verts.insert(verts.end(), {c.x, c.y, c.z});
        // Splits each quad along the diagonal from its first corner, so corners must run round the
        // outline. The second floor starts at vertex 4 and gives 4,5,6 and 4,6,7.
        tris.insert(tris.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    // Floors are walkable by declaration, so every triangle is marked whatever its winding.
    std::vector<unsigned char> areas(tris.size() / 3, RC_WALKABLE_AREA);
    if (!rcRasterizeTriangles(&ctx, verts.data(), static_cast<int>(verts.size() / 3), tris.data(),
                              areas.data(), static_cast<int>(areas.size()), solid, cfg.walkableClimb))
        fail(ctx, "rasterising the floor");
}

void cut_obstacles(BuildContext& ctx, const rcConfig& cfg, const NavGeometry& g, rcCompactHeightfield& chf) {
    // A cell is cut when its centre lies in the footprint; growing the footprint by half a cell diagonal
    // cuts every cell it touches, so thin walls leave no gaps.
    const float grow = cfg.cs * 0.7072f;
    std::vector<float> verts;
    for (const auto& o : g.obstacles) {
        verts.clear();
        // Outlines are flat, with their second coordinate on the z axis; the height written here
        // is not used, as the vertical range is passed separately.
        for (glm::vec2 p : grow_outline(o.outline, grow)) verts.insert(verts.end(), {p.x, 0.0f, p.y});
        // The range covers the full grid height, so an obstacle cuts every floor above or below
        // it. The outline has to be convex for this call.
        rcMarkConvexPolyArea(&ctx, verts.data(), static_cast<int>(verts.size() / 3), cfg.bmin[1], cfg.bmax[1],
                             RC_NULL_AREA, chf);
    }
}

}  // namespace

// What a built surface is made of: Detour's tile data and the numbers kept beside it.
struct NavSurface::BuiltTile {
    // The count and bounds repeat what the tile's header holds, and unpack() relies on the two
    // agreeing.
    std::vector<unsigned char> data;
    int polygon_count = 0;
    float bmin[3] = {0, 0, 0}, bmax[3] = {0, 0, 0};
};

namespace {

using BuiltTile = NavSurface::BuiltTile;

// Everything the build reads, as bytes: a cache entry is bound to them.
std::vector<unsigned char> surface_inputs(const NavGeometry& g, const NavSettings& s) {
    // Writes each list's length ahead of its items, so different splits of the same numbers give
    // different bytes. Values go in bit for bit and in list order, so reordering the floors also
    // makes another entry.
    std::vector<unsigned char> out;
    auto put = [&out](const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        out.insert(out.end(), bytes, bytes + size);
    };
    // A setting that starts to influence the build must be added here, or surfaces built with its
    // old value would still match.
    const float settings[] = {s.cell_size,    s.cell_height,     s.agent_radius,
                              s.agent_height, s.agent_max_climb, s.max_slope_degrees};
    put(settings, sizeof settings);
    const std::uint64_t floors = g.floors.size();
    put(&floors, sizeof floors);
    for (const auto& q : g.floors) put(q.corners.data(), sizeof q.corners);
    const std::uint64_t obstacles = g.obstacles.size();
    put(&obstacles, sizeof obstacles);
    for (const auto& o : g.obstacles) {
        const std::uint64_t corners = o.outline.size();
        put(&corners, sizeof corners);
        put(o.outline.data(), o.outline.size() * sizeof(glm::vec2));
    }
    return out;
}

// The inputs and the code that builds: a change to either makes another key.
std::uint64_t surface_key(const std::vector<unsigned char>& inputs) {
    KeyHash h;
    // Compiling this source again changes the date and time, so entries from an earlier compile no
    // longer match.
    h.add(__FILE__ " " __DATE__ " " __TIME__);
    h.add_value(RC_SPAN_HEIGHT_BITS);
    h.add_value(DT_NAVMESH_VERSION);
    h.add(inputs.data(), inputs.size());
    return h.value();
}

// Layout: polygon count, lower bounds, upper bounds, then the tile bytes, all in native form.
// unpack() reads the same offsets.
std::vector<unsigned char> pack(const BuiltTile& t) {
    std::vector<unsigned char> out(sizeof(int) + 6 * sizeof(float) + t.data.size());
    unsigned char* at = out.data();
    std::memcpy(at, &t.polygon_count, sizeof(int));
    std::memcpy(at + sizeof(int), t.bmin, 3 * sizeof(float));
    std::memcpy(at + sizeof(int) + 3 * sizeof(float), t.bmax, 3 * sizeof(float));
    std::memcpy(at + sizeof(int) + 6 * sizeof(float), t.data.data(), t.data.size());
    return out;
}

// The bounds and agent a build of this geometry gives its tile, computed as the build computes them.
NavTileExpected expected_tile(const NavGeometry& g, const NavSettings& s) {
    // Uses the same configuration as build_tile(), so the bounds come out of the same arithmetic.
    const rcConfig cfg = make_config(s, g);
    const float drop = 0.5f * cfg.ch;
    NavTileExpected e{};
    for (int i = 0; i < 3; ++i) {
        e.bmin[i] = cfg.bmin[i];
        e.bmax[i] = cfg.bmax[i];
    }
    // The compact grid reaches an agent's height above the voxel grid; the floor is dropped half a voxel.
    e.bmax[1] += static_cast<float>(cfg.walkableHeight) * cfg.ch;
    // Repeats the shift build_tile() applies to the mesh bounds. With the defaults the top rises
    // by 20 layers, 2 m, and then both ends fall by 0.05 m.
    e.bmin[1] -= drop;
    e.bmax[1] -= drop;
    e.cell_size = cfg.cs;
    e.walkable_height = s.agent_height;
    e.walkable_radius = s.agent_radius;
    e.walkable_climb = s.agent_max_climb;
    return e;
}

// A cached payload back as a tile, only if it is a sound tile of this geometry's surface.
std::optional<BuiltTile> unpack(const std::vector<unsigned char>& bytes, const NavGeometry& g,
                                const NavSettings& s) {
    constexpr std::size_t head = sizeof(int) + 6 * sizeof(float);
    // A payload that is just the leading numbers, or shorter, has no tile in it.
    if (bytes.size() <= head) return std::nullopt;
    BuiltTile t;
    std::memcpy(&t.polygon_count, bytes.data(), sizeof(int));
    std::memcpy(t.bmin, bytes.data() + sizeof(int), 3 * sizeof(float));
    std::memcpy(t.bmax, bytes.data() + sizeof(int) + 3 * sizeof(float), 3 * sizeof(float));
    const unsigned char* data = bytes.data() + head;
    const std::size_t size = bytes.size() - head;
    const NavTileExpected expected = expected_tile(g, s);
    // An empty answer means no problem was found. This has to come before the header is copied out
    // of the same bytes.
    if (!nav_tile_problem(data, size, expected).empty()) return std::nullopt;
    dtMeshHeader header;
    std::memcpy(&header, data, sizeof header);
    // The numbers stored beside the tile must equal the header's, the bounds bit for bit;
    // otherwise the payload is rejected and build() starts afresh.
    if (t.polygon_count != header.polyCount || std::memcmp(t.bmin, header.bmin, sizeof t.bmin) != 0 ||
        std::memcmp(t.bmax, header.bmax, sizeof t.bmax) != 0)
        return std::nullopt;
    t.data.assign(data, data + size);
    return t;
}

std::optional<BuiltTile> build_tile(const NavGeometry& geometry, const NavSettings& settings);

}  // namespace

std::unique_ptr<NavSurface> NavSurface::build(const NavGeometry& geometry, const NavSettings& settings) {
    // No floors is not an error: the caller gets null, and make_config() is spared empty bounds.
    if (geometry.floors.empty()) return nullptr;
    // The same scene gives the same surface: a reload, another world or a later start reads it back. What
    // is read back is checked as the outside input it is; anything else is built afresh.
    const std::vector<unsigned char> inputs = surface_inputs(geometry, settings);
    const std::uint64_t key = surface_key(inputs);
    std::optional<BuiltTile> tile;
    // The full inputs go along with the key, so a hit does not rest on the hash alone.
    if (auto cached = build_cache::load("nav", key, inputs)) tile = unpack(*cached, geometry, settings);
    const bool from_cache = tile.has_value();
    if (!tile) {
        tile = build_tile(geometry, settings);
        // Geometry that leaves nothing walkable returns before the store, so it is worked out
        // again at each build.
        if (!tile) return nullptr;
        build_cache::store("nav", key, pack(*tile), inputs);
    }
    auto surface = from_tile(*tile, settings);
    surface->from_cache_ = from_cache;
    return surface;
}

// Takes the same path as a cache hit in build() but without the fallback: a rejected payload gives
// null.
std::unique_ptr<NavSurface> NavSurface::from_cache_payload(const std::vector<unsigned char>& payload,
                                                           const NavGeometry& geometry,
                                                           const NavSettings& settings) {
    if (geometry.floors.empty()) return nullptr;
    auto tile = unpack(payload, geometry, settings);
    if (!tile) return nullptr;
    auto surface = from_tile(*tile, settings);
    surface->from_cache_ = true;
    return surface;
}

// Uses the helpers build() uses, so the key and identity match the entry it would look up.
NavSurface::CacheEntry NavSurface::cache_entry_of(const NavGeometry& geometry, const NavSettings& settings) {
    CacheEntry entry;
    entry.identity = surface_inputs(geometry, settings);
    entry.key = surface_key(entry.identity);
    return entry;
}

std::unique_ptr<NavSurface> NavSurface::from_tile(const BuiltTile& tile, const NavSettings& settings) {
    // The mesh releases this block itself with dtFree (DT_TILE_FREE_DATA), so it must come from
    // Detour's allocator and cannot be the vector's memory.
    auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(tile.data.size()), DT_ALLOC_PERM));
    if (!data) throw NavBuildError("navigation surface: out of memory");
    std::memcpy(data, tile.data.data(), tile.data.size());
    const int size = static_cast<int>(tile.data.size());

    // Owned from the start, so a throw further down runs the destructor and frees the mesh and
    // query made so far.
    std::unique_ptr<NavSurface> surface(new NavSurface());
    surface->settings_ = settings;
    surface->mesh_ = dtAllocNavMesh();
    if (!surface->mesh_ || dtStatusFailed(surface->mesh_->init(data, size, DT_TILE_FREE_DATA))) {
        // After a failed init the mesh has not taken over the block, so it is freed here.
        dtFree(data);
        throw NavBuildError("navigation surface: Detour could not take the tile");
    }
    surface->query_ = dtAllocNavMeshQuery();
    // 4096 is the size of the search node pool; a search that uses it up yields a partial path.
    if (!surface->query_ || dtStatusFailed(surface->query_->init(surface->mesh_, 4096)))
        throw NavBuildError("navigation surface: out of memory for queries");
    surface->filter_ = std::make_unique<dtQueryFilter>();
    // Matches the flag build_tile() puts on walkable polygons; a polygon without it is invisible
    // to the queries.
    surface->filter_->setIncludeFlags(walkable_flag);
    surface->polygon_count_ = tile.polygon_count;
    surface->bounds_min_ = {tile.bmin[0], tile.bmin[1], tile.bmin[2]};
    surface->bounds_max_ = {tile.bmax[0], tile.bmax[1], tile.bmax[2]};
    return surface;
}

namespace {

// Runs voxel grid, filters, compact grid, obstacle cuts, erosion, regions, contours, polygons and
// height detail, each reading the result before it. Empty results return nothing, while failing
// steps throw.
std::optional<BuiltTile> build_tile(const NavGeometry& geometry, const NavSettings& settings) {
    BuildContext ctx;
    const rcConfig cfg = make_config(settings, geometry);
    if (cfg.width <= 0 || cfg.height <= 0) return std::nullopt;
    RecastParts parts;

    parts.solid = rcAllocHeightfield();
    if (!parts.solid ||
        !rcCreateHeightfield(&ctx, *parts.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        fail(ctx, "allocating the voxel grid");
    rasterize_floors(ctx, cfg, geometry, *parts.solid);
    // The first filter can only add walkable spans and the next two only remove them, so ledges
    // and low headroom have the last word.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *parts.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *parts.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *parts.solid);

    parts.compact = rcAllocCompactHeightfield();
    if (!parts.compact ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *parts.solid, *parts.compact))
        fail(ctx, "compacting the voxel grid");
    // The voxel grid is no longer needed, so its memory goes back early. The exchange leaves null
    // behind, which keeps the destructor from freeing it twice.
    rcFreeHeightField(std::exchange(parts.solid, nullptr));
    // Cut first, erode after: the agent radius is then kept from obstacles as well as from floor edges.
    cut_obstacles(ctx, cfg, geometry, *parts.compact);
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *parts.compact))
        fail(ctx, "eroding by the agent radius");
    // The region step grows its regions from this distance field, so it must be computed after the
    // cuts and the erosion.
    if (!rcBuildDistanceField(&ctx, *parts.compact)) fail(ctx, "building the distance field");
    if (!rcBuildRegions(&ctx, *parts.compact, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        fail(ctx, "building regions");

    parts.contours = rcAllocContourSet();
    if (!parts.contours ||
        !rcBuildContours(&ctx, *parts.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *parts.contours))
        fail(ctx, "tracing contours");
    parts.polys = rcAllocPolyMesh();
    if (!parts.polys || !rcBuildPolyMesh(&ctx, *parts.contours, cfg.maxVertsPerPoly, *parts.polys))
        fail(ctx, "building polygons");
    parts.detail = rcAllocPolyMeshDetail();
    if (!parts.detail || !rcBuildPolyMeshDetail(&ctx, *parts.polys, *parts.compact, cfg.detailSampleDist,
                                                cfg.detailSampleMaxError, *parts.detail))
        fail(ctx, "building the height detail");
    rcPolyMesh& pm = *parts.polys;
    // Erosion or cutting can consume the whole floor; that counts as having no surface rather than
    // as a failure.
    if (pm.npolys == 0) return std::nullopt;
    // The lowest floor lies 10.5 layers above the grid's bottom and is rasterised up to the top of
    // its layer, at 11. With 0.1 m layers that is 0.05 m too high, which this takes off.
    const float drop = 0.5f * cfg.ch;
    for (int i = 0; i < parts.detail->nverts; ++i) parts.detail->verts[i * 3 + 1] -= drop;
    // The walkable flag is what the query filter tests, so polygons left at 0 could not be found
    // or crossed.
    for (int i = 0; i < pm.npolys; ++i)
        pm.flags[i] = pm.areas[i] == RC_WALKABLE_AREA ? NavSurface::walkable_flag : 0;

    dtNavMeshCreateParams params{};
    params.verts = pm.verts;
    params.vertCount = pm.nverts;
    params.polys = pm.polys;
    params.polyAreas = pm.areas;
    params.polyFlags = pm.flags;
    params.polyCount = pm.npolys;
    params.nvp = pm.nvp;
    params.detailMeshes = parts.detail->meshes;
    params.detailVerts = parts.detail->verts;
    params.detailVertsCount = parts.detail->nverts;
    params.detailTris = parts.detail->tris;
    params.detailTriCount = parts.detail->ntris;
    // These three are in metres, unlike the voxel counts in cfg.
    params.walkableHeight = settings.agent_height;
    params.walkableRadius = settings.agent_radius;
    params.walkableClimb = settings.agent_max_climb;
    rcVcopy(params.bmin, pm.bmin);
    rcVcopy(params.bmax, pm.bmax);
    // Polygon vertices are stored as grid steps from bmin, so lowering bmin lowers them all. The
    // detail vertices are in world units and were shifted separately above.
    params.bmin[1] -= drop;
    params.bmax[1] -= drop;
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size))
        throw NavBuildError("navigation surface: Detour refused the polygons (" + std::to_string(pm.nverts) +
                            " vertices; at most 65535 fit one tile)");

    BuiltTile tile;
    tile.data.assign(data, data + size);
    // Detour allocated this buffer, so it is released with dtFree once copied.
    dtFree(data);
    tile.polygon_count = pm.npolys;
    // Taken after the shift, so they equal the bounds in the tile header that unpack() compares.
    rcVcopy(tile.bmin, params.bmin);
    rcVcopy(tile.bmax, params.bmax);
    return tile;
}

}  // namespace

NavSurface::~NavSurface() {
    // The query refers to the mesh, so it is freed first. Either may be null after a failed
    // from_tile().
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
}

std::optional<NavLocation> NavSurface::locate(glm::vec3 p) const {
    // Near first (cheap and exact for points on the floor), then wider until the whole surface is inside.
    const glm::vec3 span = bounds_max_ - bounds_min_;
    // Twice the surface's diagonal plus the distance from its centre, so the last box takes in the
    // whole surface even for a far-off point.
    const float whole = 2.0f * (glm::length(span) + glm::length(p - 0.5f * (bounds_min_ + bounds_max_)));
    for (float reach : {1.0f, 4.0f, 16.0f, whole}) {
        // Extents are half sizes. The vertical one is at least 2 m, so a point somewhat above or
        // below the floor is found in the first pass.
        const float extents[3] = {reach, std::max(2.0f, reach), reach};
        dtPolyRef ref = 0;
        float nearest[3];
        // A search that finds nothing still reports success but leaves ref at 0, so both are
        // tested.
        if (dtStatusSucceed(query_->findNearestPoly(&p.x, extents, filter_.get(), &ref, nearest)) && ref)
            return NavLocation{ref, {nearest[0], nearest[1], nearest[2]}};
        // On a small surface a fixed reach may already exceed the full one: if whole is 10, the 16
        // m pass is the last.
        if (reach >= whole) break;
    }
    return std::nullopt;
}

std::optional<glm::vec3> NavSurface::nearest_point(glm::vec3 p) const {
    if (auto at = locate(p)) return at->point;
    return std::nullopt;
}

namespace {

// A longer route is cut off after this many polygons and then ends short of the goal.
constexpr int max_path_polygons = 2048;

// The polygons from `start` toward `goal`; partial when the goal cannot be reached.
std::vector<dtPolyRef> polygon_path(const dtNavMeshQuery& q, const dtQueryFilter& filter,
                                    const NavLocation& start, const NavLocation& goal) {
    std::vector<dtPolyRef> path(max_path_polygons);
    int count = 0;
    // A partial path counts as success, so callers must check where it ends; a failed search
    // becomes an empty path.
    if (dtStatusFailed(q.findPath(start.polygon, goal.polygon, &start.point.x, &goal.point.x, &filter,
                                  path.data(), &count, max_path_polygons)))
        count = 0;
    path.resize(static_cast<std::size_t>(count));
    return path;
}

}  // namespace

bool NavSurface::is_reachable(glm::vec3 from, glm::vec3 to, float max_gap) const {
    const auto start = locate(from);
    const auto goal = locate(to);
    if (!start || !goal) return false;
    const auto path = polygon_path(*query_, *filter_, *start, *goal);
    if (path.empty()) return false;
    // The path ends on the goal's polygon, or (partial) on the one nearest to it it could reach.
    float end[3];
    if (dtStatusFailed(query_->closestPointOnPoly(path.back(), &to.x, end, nullptr))) return false;
    // Measured to the point as given, not to its snapped place: with the default gap, a target 1.2
    // m above the floor is not reachable. The start may be any distance off the surface.
    return glm::distance(glm::vec3(end[0], end[1], end[2]), to) <= max_gap;
}

// Returns the corner points from start to end. When the goal cannot be reached, they lead to the
// point closest to it on the last polygon found; an empty list means there was no path at all.
std::vector<glm::vec3> NavSurface::find_path(glm::vec3 from, glm::vec3 to) const {
    const auto start = locate(from);
    const auto goal = locate(to);
    if (!start || !goal) return {};
    const auto path = polygon_path(*query_, *filter_, *start, *goal);
    if (path.empty()) return {};
    float end[3];
    // Aims at the snapped goal, so for a complete path the end is the goal's own place on the
    // surface.
    query_->closestPointOnPoly(path.back(), &goal->point.x, end, nullptr);
    // Bounds the answer: a route with more corners is returned up to this count.
    constexpr int max_corners = 256;
    std::vector<float> corners(max_corners * 3);
    int count = 0;
    query_->findStraightPath(&start->point.x, end, path.data(), static_cast<int>(path.size()), corners.data(),
                             nullptr, nullptr, &count, max_corners);
    std::vector<glm::vec3> out;
    // The corners come back as flat x, y, z triples, so corner 2 starts at index 6.
    for (int i = 0; i < count; ++i) out.emplace_back(corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]);
    return out;
}

}  // namespace rt
