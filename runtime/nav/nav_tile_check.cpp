#include "runtime/nav/nav_tile_check.hpp"

#include <DetourNavMesh.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace rt {

namespace {

std::uint64_t align4(std::uint64_t n) {
    return (n + 3) & ~std::uint64_t{3};
}

// The tile's arrays, each read out with memcpy: the bytes may sit anywhere in memory.
class TileReader {
  public:
    TileReader(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}
    template <class T>
    T at(std::uint64_t offset, std::uint64_t index) const {
        T value;
        std::memcpy(&value, data_ + offset + index * sizeof(T), sizeof(T));
        return value;
    }
    bool finite_floats(std::uint64_t offset, std::uint64_t count) const {
        for (std::uint64_t i = 0; i < count; ++i)
            if (!std::isfinite(at<float>(offset, i))) return false;
        return true;
    }
    std::size_t size() const { return size_; }

  private:
    const unsigned char* data_;
    std::size_t size_;
};

bool all_finite(const float* v, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

// The polygons form a surface Detour can walk: each convex, all wound alike, and each neighbour sharing
// the edge that names it, run the other way, and naming it back. Detour's walks along a straight line
// (raycast) step from polygon to polygon across edges and end only on such a surface; on others they can
// go round for ever. Called once every index is known to be in range.
std::string shape_problem(const TileReader& tile, std::uint64_t polys_at, std::uint64_t verts_at,
                          int poly_count) {
    std::vector<dtPoly> polys(static_cast<std::size_t>(poly_count));
    for (int i = 0; i < poly_count; ++i)
        polys[static_cast<std::size_t>(i)] = tile.at<dtPoly>(polys_at, static_cast<std::uint64_t>(i));
    const auto xz = [&](unsigned short v) {
        return std::pair{tile.at<float>(verts_at, 3 * std::uint64_t{v}),
                         tile.at<float>(verts_at, 3 * std::uint64_t{v} + 2)};
    };
    int winding = 0;
    for (int i = 0; i < poly_count; ++i) {
        const dtPoly& p = polys[static_cast<std::size_t>(i)];
        const int n = p.vertCount;
        double area = 0;
        for (int j = 0; j < n; ++j) {
            const auto [ax, az] = xz(p.verts[j]);
            const auto [bx, bz] = xz(p.verts[(j + 1) % n]);
            const auto [cx, cz] = xz(p.verts[(j + 2) % n]);
            const double turn = (double{bx} - ax) * (double{cz} - bz) - (double{bz} - az) * (double{cx} - bx);
            const int sign = turn > 0 ? 1 : turn < 0 ? -1 : 0;
            if (sign != 0 && winding != 0 && sign != winding)
                return "polygon " + std::to_string(i) + " is not convex or wound against the others";
            if (sign != 0) winding = sign;
            area += double{ax} * bz - double{bx} * az;
        }
        if (area == 0) return "polygon " + std::to_string(i) + " has no area";
        for (int j = 0; j < n; ++j) {
            const unsigned short nei = p.neis[j];
            if (nei == 0 || (nei & DT_EXT_LINK)) continue;
            const int other = nei - 1;
            const dtPoly& q = polys[static_cast<std::size_t>(other)];
            bool shared = false;
            for (int k = 0; k < q.vertCount && !shared; ++k)
                shared = other != i && q.neis[k] == i + 1 && q.verts[k] == p.verts[(j + 1) % n] &&
                         q.verts[(k + 1) % q.vertCount] == p.verts[j];
            if (!shared)
                return "polygon " + std::to_string(i) + " names a neighbour that does not share the edge";
        }
    }
    return "";
}

}  // namespace

std::string nav_tile_problem(const unsigned char* data, std::size_t size, const NavTileExpected& expected) {
    dtMeshHeader h;
    if (size < sizeof h) return "shorter than a tile header";
    std::memcpy(&h, data, sizeof h);
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return "not a tile of this version";
    if (h.x != 0 || h.y != 0 || h.layer != 0) return "not the single tile of a surface";
    // Detour's own limits: 16-bit vertex indices, at least one link slot (it writes the last one), one
    // detail mesh per polygon, no off-mesh links (the game builds none).
    if (h.polyCount < 1 || h.polyCount > 0xffff || h.vertCount < 3 || h.vertCount > 0xffff)
        return "polygon or vertex count out of range";
    if (h.maxLinkCount < 1 || h.detailMeshCount != h.polyCount || h.detailVertCount < 0 ||
        h.detailTriCount < 1 || h.bvNodeCount < 0 || h.bvNodeCount > 2 * h.polyCount ||
        h.offMeshConCount != 0 || h.offMeshBase != h.polyCount)
        return "link, detail, tree or off-mesh count out of range";
    if (!all_finite(h.bmin, 3) || !all_finite(h.bmax, 3) || !std::isfinite(h.bvQuantFactor) ||
        h.bmin[0] > h.bmax[0] || h.bmin[1] > h.bmax[1] || h.bmin[2] > h.bmax[2])
        return "bounds not finite";
    // Built for this surface: the same bounds, cell size and agent, to the bit.
    for (int i = 0; i < 3; ++i)
        if (h.bmin[i] != expected.bmin[i] || h.bmax[i] != expected.bmax[i])
            return "built for another floor plan (other bounds)";
    if (h.bvQuantFactor != 1.0f / expected.cell_size || h.walkableHeight != expected.walkable_height ||
        h.walkableRadius != expected.walkable_radius || h.walkableClimb != expected.walkable_climb)
        return "built for another agent or cell size";

    // The layout Detour assumes when it takes the tile, summed without overflow.
    const std::uint64_t verts_at = align4(sizeof(dtMeshHeader));
    const std::uint64_t polys_at =
        verts_at + align4(std::uint64_t{12} * static_cast<std::uint64_t>(h.vertCount));
    const std::uint64_t links_at =
        polys_at + align4(sizeof(dtPoly) * static_cast<std::uint64_t>(h.polyCount));
    const std::uint64_t details_at =
        links_at + align4(sizeof(dtLink) * static_cast<std::uint64_t>(h.maxLinkCount));
    const std::uint64_t detail_verts_at =
        details_at + align4(sizeof(dtPolyDetail) * static_cast<std::uint64_t>(h.detailMeshCount));
    const std::uint64_t detail_tris_at =
        detail_verts_at + align4(std::uint64_t{12} * static_cast<std::uint64_t>(h.detailVertCount));
    const std::uint64_t tree_at =
        detail_tris_at + align4(std::uint64_t{4} * static_cast<std::uint64_t>(h.detailTriCount));
    const std::uint64_t end = tree_at + align4(sizeof(dtBVNode) * static_cast<std::uint64_t>(h.bvNodeCount));
    if (end != size) return "counts that do not add up to the tile's size";

    const TileReader tile(data, size);
    if (!tile.finite_floats(verts_at, 3 * static_cast<std::uint64_t>(h.vertCount)) ||
        !tile.finite_floats(detail_verts_at, 3 * static_cast<std::uint64_t>(h.detailVertCount)))
        return "vertices not finite";
    // Corners lie inside the bounds (a metre's slack leaves rounding at the border alone), which also
    // keeps every distance Detour squares finite.
    const auto outside = [&](std::uint64_t at, int count) {
        for (int i = 0; i < count; ++i)
            for (int k = 0; k < 3; ++k) {
                const float v = tile.at<float>(at, 3 * static_cast<std::uint64_t>(i) + k);
                if (v < h.bmin[k] - 1.0f || v > h.bmax[k] + 1.0f) return true;
            }
        return false;
    };
    if (outside(verts_at, h.vertCount) || outside(detail_verts_at, h.detailVertCount))
        return "a vertex outside the bounds";
    for (int i = 0; i < h.polyCount; ++i) {
        const auto p = tile.at<dtPoly>(polys_at, static_cast<std::uint64_t>(i));
        if (p.vertCount < 3 || p.vertCount > DT_VERTS_PER_POLYGON || p.getType() != DT_POLYTYPE_GROUND)
            return "polygon " + std::to_string(i) + " is not a ground polygon of 3 to 6 corners";
        for (int j = 0; j < p.vertCount; ++j) {
            if (p.verts[j] >= h.vertCount) return "polygon " + std::to_string(i) + " names a missing vertex";
            const unsigned short n = p.neis[j];
            const bool inside = n == 0 || n <= h.polyCount;
            const bool edge_of_tile = (n & DT_EXT_LINK) != 0 && (n & ~DT_EXT_LINK) <= 7;
            if (!inside && !edge_of_tile)
                return "polygon " + std::to_string(i) + " names a missing neighbour";
        }
        const auto d = tile.at<dtPolyDetail>(details_at, static_cast<std::uint64_t>(i));
        if (d.triCount < 1 ||
            std::uint64_t{d.vertBase} + d.vertCount > static_cast<std::uint64_t>(h.detailVertCount) ||
            std::uint64_t{d.triBase} + d.triCount > static_cast<std::uint64_t>(h.detailTriCount))
            return "polygon " + std::to_string(i) + " has detail outside the detail arrays";
        // Detour finds the nearest point of a polygon on its detail edges marked as the boundary, and
        // reads through a null pointer when none is.
        bool boundary = false;
        for (unsigned t = 0; t < d.triCount; ++t) {
            const std::uint64_t tri = 4 * (std::uint64_t{d.triBase} + t);
            for (unsigned k = 0; k < 3; ++k)
                if (tile.at<unsigned char>(detail_tris_at, tri + k) >= p.vertCount + d.vertCount)
                    return "polygon " + std::to_string(i) + " has a detail triangle on a missing vertex";
            const unsigned flags = tile.at<unsigned char>(detail_tris_at, tri + 3);
            for (unsigned k = 0; k < 3; ++k)
                boundary = boundary || ((flags >> (2 * k)) & DT_DETAIL_EDGE_BOUNDARY);
        }
        if (!boundary) return "polygon " + std::to_string(i) + " has no boundary edge";
    }
    if (auto problem = shape_problem(tile, polys_at, verts_at, h.polyCount); !problem.empty()) return problem;
    for (int i = 0; i < h.bvNodeCount; ++i) {
        const int index = tile.at<dtBVNode>(tree_at, static_cast<std::uint64_t>(i)).i;
        // A leaf names a polygon; an inner node skips forward, never past the end nor by nothing.
        if (index >= 0 ? index >= h.polyCount : index < i - h.bvNodeCount)
            return "bounding-volume node " + std::to_string(i) + " out of range";
    }
    return "";
}

}  // namespace rt
