// Forged build-cache files through the navigation surface's read-back: each must be a miss or a sound
// surface that answers queries and walks a crowd, never a crash, a hang or a leak.
//
// The first byte picks what the rest is: 0, a whole cache file (envelope and all); anything else, the
// payload of an entry whose envelope is sound (key, identity and hash made to match), so that the Detour
// tile check is reached. The seed corpus holds the genuine payload of the hall below.
#include <cstdint>
#include <vector>

#include "runtime/content/build_cache.hpp"
#include "runtime/nav/nav_crowd.hpp"
#include "runtime/nav/nav_geometry.hpp"
#include "runtime/nav/nav_surface.hpp"

namespace {

const rt::NavGeometry& hall() {
    static const rt::NavGeometry g = [] {
        rt::NavGeometry h;
        h.add_floor_box(glm::mat4(1.0f), {0, -0.05f, 0}, {12, 0.1f, 12});
        h.add_obstacle_box(glm::mat4(1.0f), {0, 0.5f, 0}, {3, 1, 2});
        return h;
    }();
    return g;
}

void drive(const rt::NavSurface& surface) {
    surface.find_path({-5, 0, -5}, {5, 0, 5});
    surface.is_reachable({-5, 0, 5}, {5, 0, -5}, 0.5f);
    rt::NavCrowd crowd(surface, 4, 0.35f);
    for (glm::vec3 p : {glm::vec3(-5, 0, -5), glm::vec3(5, 0, 5)}) {
        const auto at = surface.locate(p);
        const auto goal = surface.locate(-p);
        if (!at || !goal) continue;
        const int agent = crowd.add(at->point, {});
        if (agent >= 0) crowd.request_target(agent, *goal);
    }
    for (int i = 0; i < 30; ++i) crowd.update(1.0f / 30.0f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::vector<unsigned char> rest(data + 1, data + size);
    const auto entry = rt::NavSurface::cache_entry_of(hall(), {});
    std::vector<unsigned char> payload;
    if (data[0] == 0) {
        auto decoded = rt::build_cache::decode(rest, entry.key, entry.identity);
        if (!decoded) return 0;
        payload = std::move(*decoded);
    } else {
        payload = rest;
    }
    try {
        if (auto surface = rt::NavSurface::from_cache_payload(payload, hall(), {})) drive(*surface);
    } catch (const rt::NavBuildError&) {
        // Detour refused the tile: a miss, as the game takes it.
    }
    return 0;
}
