/*
 * Generates the unit-sized shapes as plain triangle lists and then prepares them for indexed
 * drawing. Sphere, capsule and the cylinder's wall come from revolve(), which sweeps a profile
 * around y; the box and the cylinder's ends are laid out by hand. share_vertices() merges repeated
 * corners afterwards, so the generators need not track indices. capsule_ratio_key() limits how
 * many different capsules can be asked for.
 */
#include "runtime/render/primitive_mesh.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>

namespace rt {

namespace {

constexpr float pi = 3.14159265358979f;

void tri(MeshData& m, MeshVertex a, MeshVertex b, MeshVertex c) {
    m.vertices.push_back(a);
    m.vertices.push_back(b);
    m.vertices.push_back(c);
}

// A surface of revolution around y: profile points (radius, y, normal radius part, normal y part) from
// bottom to top, swept around with smooth normals.
MeshData revolve(const std::vector<glm::vec4>& profile, const std::vector<glm::vec4>& normals, int segments) {
    MeshData m;
    auto at = [&](std::size_t i, int s) {
        const float a = 2 * pi * static_cast<float>(s) / static_cast<float>(segments);
        const float c = std::cos(a), sn = std::sin(a);
        const glm::vec4 p = profile[i], n = normals[i];
        return MeshVertex{{p.x * c, p.y, p.x * sn}, glm::normalize(glm::vec3(n.x * c, n.y, n.x * sn))};
    };
    // Each pair of neighbouring profile points makes a band of quads, two triangles per segment.
    for (std::size_t i = 0; i + 1 < profile.size(); ++i)
        for (int s = 0; s < segments; ++s) {
            const MeshVertex a = at(i, s), b = at(i, s + 1), c = at(i + 1, s), d = at(i + 1, s + 1);
            // Counter-clockwise from outside: going up and around toward +angle (x toward z).
            if (profile[i].x > 1e-6f) tri(m, a, c, b);
            // At a pole two corners of one triangle coincide, so that triangle is dropped. The
            // test uses a small threshold because the cosine at a pole does not round to exactly
            // 0. The default sphere has 12 * (8 * 2 - 2) = 168 triangles.
            if (profile[i + 1].x > 1e-6f) tri(m, b, c, d);
        }
    return m;
}

}  // namespace

MeshData make_box() {
    MeshData m;
    const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const glm::vec3& n : normals) {
        // Two axes spanning the face, chosen so that u x v = n (counter-clockwise from outside).
        const glm::vec3 u = std::abs(n.y) > 0.5f ? glm::vec3(0, 0, n.y) : glm::vec3(-n.z, 0, n.x);
        const glm::vec3 v = glm::cross(n, u);
        const glm::vec3 c = n * 0.5f;
        const MeshVertex a{c - u * 0.5f - v * 0.5f, n}, b{c + u * 0.5f - v * 0.5f, n},
            d{c + u * 0.5f + v * 0.5f, n}, e{c - u * 0.5f + v * 0.5f, n};
        tri(m, a, b, d);
        tri(m, a, d, e);
    }
    return m;
}

MeshData make_cylinder(int segments) {
    MeshData m = revolve({{0.5f, -0.5f, 0, 0}, {0.5f, 0.5f, 0, 0}}, {{1, 0, 0, 0}, {1, 0, 0, 0}}, segments);
    for (int s = 0; s < segments; ++s) {
        const float a0 = 2 * pi * static_cast<float>(s) / static_cast<float>(segments);
        const float a1 = 2 * pi * static_cast<float>(s + 1) / static_cast<float>(segments);
        const glm::vec3 p0(0.5f * std::cos(a0), 0, 0.5f * std::sin(a0)),
            p1(0.5f * std::cos(a1), 0, 0.5f * std::sin(a1));
        const glm::vec3 up(0, 0.5f, 0);
        // The ends have their own vertices with vertical normals, which keeps the rim sharp.
        // Growing angles run clockwise seen from above, so the top takes p1 before p0 and the
        // bottom the reverse.
        tri(m, {up, {0, 1, 0}}, {p1 + up, {0, 1, 0}}, {p0 + up, {0, 1, 0}});
        tri(m, {-up, {0, -1, 0}}, {p0 - up, {0, -1, 0}}, {p1 - up, {0, -1, 0}});
    }
    return m;
}

MeshData make_sphere(int segments, int rings) {
    std::vector<glm::vec4> profile, normals;
    for (int r = 0; r <= rings; ++r) {
        // The angle climbs from -90 to 90 degrees; with 8 rings, r = 4 is the equator.
        const float t = -pi / 2 + pi * static_cast<float>(r) / static_cast<float>(rings);
        profile.push_back({0.5f * std::cos(t), 0.5f * std::sin(t), 0, 0});
        normals.push_back({std::cos(t), std::sin(t), 0, 0});
    }
    return revolve(profile, normals, segments);
}

MeshData make_capsule(float ratio, int segments, int cap_rings) {
    // Below 1 the two caps would be taller than half the cube and overlap. At ratio 2.5 each cap
    // is 0.2 high, with the straight side from -0.3 to 0.3.
    ratio = std::max(1.0f, ratio);
    // In unit space the caps are squeezed by 1/ratio in y; the part's scale stretches them round again.
    const float cap = 0.5f / ratio;
    std::vector<glm::vec4> profile, normals;
    for (int r = 0; r <= cap_rings; ++r) {
        const float t = -pi / 2 + (pi / 2) * static_cast<float>(r) / static_cast<float>(cap_rings);
        profile.push_back({0.5f * std::cos(t), -0.5f + cap + cap * std::sin(t), 0, 0});
        // The normal of the squeezed cap is steeper by ratio in y; the inverse transpose of the
        // part's scale later turns it back into a round cap's normal.
        normals.push_back({std::cos(t), std::sin(t) * ratio, 0, 0});
    }
    // This loop starts at full radius, where the last one ended, so the band between them becomes
    // the straight side.
    for (int r = 0; r <= cap_rings; ++r) {
        const float t = (pi / 2) * static_cast<float>(r) / static_cast<float>(cap_rings);
        profile.push_back({0.5f * std::cos(t), 0.5f - cap + cap * std::sin(t), 0, 0});
        normals.push_back({std::cos(t), std::sin(t) * ratio, 0, 0});
    }
    return revolve(profile, normals, segments);
}

IndexedMesh share_vertices(const MeshData& mesh) {
    IndexedMesh out;
    // Exactly equal corners only (the generators compute a shared corner the same way each time).
    std::map<std::array<std::uint32_t, 6>, unsigned int> seen;
    out.indices.reserve(mesh.vertices.size());
    for (const MeshVertex& v : mesh.vertices) {
        std::array<std::uint32_t, 6> key;
        std::memcpy(key.data(), &v.position, sizeof(glm::vec3));
        std::memcpy(key.data() + 3, &v.normal, sizeof(glm::vec3));
        // The index offered is the slot a new vertex would take. A box's first face, a b d a d e,
        // becomes 0 1 2 0 2 3.
        auto [it, fresh] = seen.try_emplace(key, static_cast<unsigned int>(out.vertices.size()));
        if (fresh) out.vertices.push_back(v);
        out.indices.push_back(it->second);
    }
    return out;
}

// Uses the narrower of the two widths, with a floor that prevents division by zero. A scale of
// (0.3, 1, 0.3) gives 3.33, rounded to 3.25; quarter steps from 1 to 12 allow at most 45 capsule
// meshes.
float capsule_ratio_key(glm::vec3 scale) {
    const float d = std::max(1e-4f, std::min(std::abs(scale.x), std::abs(scale.z)));
    const float ratio = std::clamp(std::abs(scale.y) / d, 1.0f, 12.0f);
    return std::round(ratio * 4.0f) / 4.0f;
}

}  // namespace rt
