// The real gym's navigation surface reads back from the build cache at a later start, and Detour is given
// the very bytes a fresh build gives it: the checks on a cached tile pass every surface the game builds.
#include <DetourNavMesh.h>

#include <gtest/gtest.h>

#include "app/setup/game_setup.hpp"
#include "runtime/content/build_cache.hpp"
#include "runtime/nav/nav_service.hpp"
#include "runtime/nav/nav_surface.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

std::vector<unsigned char> tile_bytes(const rt::NavSurface& s) {
    const dtMeshTile* tile = static_cast<const dtNavMesh&>(s.mesh()).getTile(0);
    return std::vector<unsigned char>(tile->data, tile->data + tile->dataSize);
}

TEST(GymSurfaceCache, TheGymsSurfaceReadsBackAsItWasBuilt) {
    testing_support::TempDir dir;
    rt::build_cache::clear_memory();
    rt::build_cache::set_folder(dir.path());
    struct Off {
        ~Off() {
            rt::build_cache::set_folder({});
            rt::build_cache::clear_memory();
        }
    } off;
    auto surface_of_a_start = [] {
        rt::build_cache::clear_memory();  // a later start: only the files are left
        auto world = gymfloor::make_world({});
        world->load_scene(0);
        const rt::NavSurface* s = world->service<rt::NavService>().surface();
        EXPECT_TRUE(s);
        return s ? std::pair{s->from_cache(), tile_bytes(*s)}
                 : std::pair{false, std::vector<unsigned char>{}};
    };
    const auto [first_cached, built] = surface_of_a_start();
    const auto [second_cached, read] = surface_of_a_start();
    EXPECT_FALSE(first_cached) << "an empty cache folder";
    EXPECT_TRUE(second_cached) << "the gym's own entry passes the checks";
    EXPECT_EQ(read, built);
}

}  // namespace
