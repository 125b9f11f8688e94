// The navigation surface read back from the build cache. A sound entry for the very geometry is read back
// and navigates byte for byte as a fresh build; every other file at the entry's place (damaged, forged with
// its hash recomputed, claiming more than it holds, too long, a FIFO, a link, built for another floor
// plan) is a miss: the surface is built again, identical, and the file replaced by a sound one.
#include <DetourNavMesh.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "runtime/content/build_cache.hpp"
#include "runtime/nav/nav_geometry.hpp"
#include "runtime/nav/nav_surface.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

rt::NavGeometry hall() {
    rt::NavGeometry g;
    g.add_floor_box(glm::mat4(1.0f), {0, -0.05f, 0}, {20, 0.1f, 20});
    g.add_obstacle_box(glm::mat4(1.0f), {0, 0.5f, 0}, {4, 1, 2});
    g.add_obstacle_circle({5, 5}, 1.0f);
    return g;
}

// The same extents, the obstacles elsewhere: a surface for it has the same bounds.
rt::NavGeometry other_hall() {
    rt::NavGeometry g;
    g.add_floor_box(glm::mat4(1.0f), {0, -0.05f, 0}, {20, 0.1f, 20});
    g.add_obstacle_box(glm::mat4(1.0f), {3, 0.5f, -4}, {2, 1, 6});
    return g;
}

// A smaller hall: its surface has other bounds.
rt::NavGeometry small_hall() {
    rt::NavGeometry g;
    g.add_floor_box(glm::mat4(1.0f), {0, -0.05f, 0}, {12, 0.1f, 12});
    return g;
}

std::vector<glm::vec3> answers(const rt::NavSurface& s) {
    std::vector<glm::vec3> out = s.find_path({-8, 0, -8}, {8, 0, 8});
    for (glm::vec3 p : {glm::vec3(0, 0, 0), glm::vec3(5, 0, 5), glm::vec3(30, 0, 0)})
        out.push_back(*s.nearest_point(p));
    return out;
}

// What Detour holds once it took the tile: equal bytes navigate equally.
Bytes tile_bytes(const rt::NavSurface& s) {
    const dtMeshTile* tile = static_cast<const dtNavMesh&>(s.mesh()).getTile(0);
    return Bytes(tile->data, tile->data + tile->dataSize);
}

Bytes read_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void write_bytes(const fs::path& p, const Bytes& b) {
    std::ofstream(p, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Where a payload's Detour tile starts (after the polygon count and the bounds), and its parts.
constexpr std::size_t tile_at = sizeof(int) + 6 * sizeof(float);
constexpr std::size_t verts_at = tile_at + ((sizeof(dtMeshHeader) + 3) & ~std::size_t{3});

template <class T>
void put(Bytes& b, std::size_t at, T value) {
    std::memcpy(b.data() + at, &value, sizeof value);
}

// The entry's payload changed by `change` and written back with a hash that matches again.
void forge(const fs::path& file, const rt::NavGeometry& g, const std::function<void(Bytes&)>& change) {
    const auto entry = rt::NavSurface::cache_entry_of(g, {});
    auto payload = rt::build_cache::decode(read_bytes(file), entry.key, entry.identity);
    ASSERT_TRUE(payload) << "the genuine file decodes";
    change(*payload);
    write_bytes(file, rt::build_cache::encode(entry.key, entry.identity, *payload));
}

void forge_header(const fs::path& file, std::size_t field, int value) {
    forge(file, hall(), [&](Bytes& b) { put(b, tile_at + field, value); });
}

struct CacheCase {
    const char* name;
    std::function<void(const fs::path& file, const fs::path& folder)> damage;
};

const CacheCase cache_cases[] = {
    {"CutShort", [](const fs::path& f, const fs::path&) { fs::resize_file(f, fs::file_size(f) / 2); }},
    {"AByteChanged",
     [](const fs::path& f, const fs::path&) {
         auto b = read_bytes(f);
         b[b.size() - 7] ^= 0x5a;
         write_bytes(f, b);
     }},
    {"NotACacheFile",
     [](const fs::path& f, const fs::path&) { std::ofstream(f, std::ios::trunc) << "hello"; }},
    {"PolygonCountMultiplied",
     [](const fs::path& f, const fs::path&) {
         forge(f, hall(), [](Bytes& b) {
             int n;
             std::memcpy(&n, b.data() + tile_at + offsetof(dtMeshHeader, polyCount), sizeof n);
             put(b, tile_at + offsetof(dtMeshHeader, polyCount), n * 8);
             put(b, 0, n * 8);
         });
     }},
    {"HugeVertexCount",
     [](const fs::path& f, const fs::path&) { forge_header(f, offsetof(dtMeshHeader, vertCount), 1 << 28); }},
    {"NoLinks",
     [](const fs::path& f, const fs::path&) { forge_header(f, offsetof(dtMeshHeader, maxLinkCount), 0); }},
    {"NegativeDetailCount",
     [](const fs::path& f, const fs::path&) {
         forge_header(f, offsetof(dtMeshHeader, detailVertCount), -4);
     }},
    {"NanVertex",
     [](const fs::path& f, const fs::path&) {
         forge(f, hall(), [](Bytes& b) { put(b, verts_at, std::numeric_limits<float>::quiet_NaN()); });
     }},
    {"PolygonOnAMissingVertex",
     [](const fs::path& f, const fs::path&) {
         forge(f, hall(), [](Bytes& b) {
             int verts;
             std::memcpy(&verts, b.data() + tile_at + offsetof(dtMeshHeader, vertCount), sizeof verts);
             const std::size_t polys_at =
                 verts_at + ((12 * static_cast<std::size_t>(verts) + 3) & ~std::size_t{3});
             put(b, polys_at + offsetof(dtPoly, verts), static_cast<unsigned short>(60000));
         });
     }},
    {"HeaderClaimingAGibibyte",
     [](const fs::path& f, const fs::path&) {
         auto b = read_bytes(f);
         put(b, 24, std::uint64_t{1} << 30);  // the payload's size in the file's header
         write_bytes(f, b);
     }},
    {"LongerThanTheLimit",
     [](const fs::path& f, const fs::path&) {
         fs::resize_file(f, rt::build_cache::kMaxFileBytes + 1);  // sparse: nothing is written
     }},
    {"Fifo",
     [](const fs::path& f, const fs::path&) {
         fs::remove(f);
         ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0);
     }},
    {"SymlinkToASoundEntry",
     [](const fs::path& f, const fs::path& folder) {
         const auto elsewhere = folder / "elsewhere.bin";
         fs::rename(f, elsewhere);
         fs::create_symlink(elsewhere, f);
     }},
    {"EntryOfAnotherGeometryUnderThisName",
     [](const fs::path& f, const fs::path&) {
         rt::build_cache::clear_memory();
         ASSERT_TRUE(rt::NavSurface::build(other_hall(), {}));
         const auto other = rt::NavSurface::cache_entry_of(other_hall(), {});
         fs::copy_file(rt::build_cache::file_for(rt::build_cache::folder(), "nav", other.key), f,
                       fs::copy_options::overwrite_existing);
     }},
    // Bound to this geometry (its key, its inputs, a hash that matches) but holding the surface of a
    // smaller hall.
    {"SurfaceOfAnotherFloorPlanWithThisKey",
     [](const fs::path& f, const fs::path&) {
         rt::build_cache::clear_memory();
         ASSERT_TRUE(rt::NavSurface::build(small_hall(), {}));
         const auto small = rt::NavSurface::cache_entry_of(small_hall(), {});
         const auto here = rt::NavSurface::cache_entry_of(hall(), {});
         auto payload = rt::build_cache::decode(
             read_bytes(rt::build_cache::file_for(rt::build_cache::folder(), "nav", small.key)), small.key,
             small.identity);
         ASSERT_TRUE(payload);
         write_bytes(f, rt::build_cache::encode(here.key, here.identity, *payload));
     }},
};

class SurfaceCache : public ::testing::TestWithParam<CacheCase> {
  protected:
    void SetUp() override {
        rt::build_cache::clear_memory();
        rt::build_cache::set_folder(dir.path() / "cache");
    }
    void TearDown() override {
        rt::build_cache::set_folder({});
        rt::build_cache::clear_memory();
    }
    fs::path entry_file() const {
        return rt::build_cache::file_for(dir.path() / "cache", "nav",
                                         rt::NavSurface::cache_entry_of(hall(), {}).key);
    }
    testing_support::TempDir dir;
};

TEST_F(SurfaceCache, ASoundEntryIsReadBackAndNavigatesByteForByteAsTheBuiltOne) {
    const auto built = rt::NavSurface::build(hall(), {});
    ASSERT_TRUE(built);
    EXPECT_FALSE(built->from_cache());
    ASSERT_TRUE(fs::is_regular_file(entry_file())) << "the build is written to the folder";
    rt::build_cache::clear_memory();  // as a later start: only the file is left
    const auto read = rt::NavSurface::build(hall(), {});
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->from_cache());
    EXPECT_EQ(read->polygon_count(), built->polygon_count());
    EXPECT_EQ(read->bounds_min(), built->bounds_min());
    EXPECT_EQ(read->bounds_max(), built->bounds_max());
    EXPECT_EQ(tile_bytes(*read), tile_bytes(*built));
    EXPECT_EQ(answers(*read), answers(*built));

    rt::NavGeometry moved = hall();
    moved.add_obstacle_circle({-5, 5}, 1.0f);
    const auto other = rt::NavSurface::build(moved, {});
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->from_cache()) << "other geometry, another entry";
}

TEST_P(SurfaceCache, AnUnsoundEntryIsAMissThatRebuildsTheSameSurface) {
    const auto built = rt::NavSurface::build(hall(), {});
    ASSERT_TRUE(built);
    const auto file = entry_file();
    GetParam().damage(file, dir.path());
    rt::build_cache::clear_memory();
    const auto again = rt::NavSurface::build(hall(), {});
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->from_cache()) << "the entry was taken";
    EXPECT_EQ(tile_bytes(*again), tile_bytes(*built));
    EXPECT_EQ(answers(*again), answers(*built));

    struct stat st {};
    ASSERT_EQ(::lstat(file.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << "replaced by a sound file, never written through";
    rt::build_cache::clear_memory();
    const auto read = rt::NavSurface::build(hall(), {});
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->from_cache()) << "the rebuilt entry reads back";
    EXPECT_EQ(tile_bytes(*read), tile_bytes(*built));
}

INSTANTIATE_TEST_SUITE_P(Cases, SurfaceCache, ::testing::ValuesIn(cache_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The payload check alone, as the fuzzer drives it: a sound payload of this geometry gives its surface,
// the same payload for another geometry nothing.
TEST_F(SurfaceCache, APayloadIsTakenOnlyForTheGeometryItWasBuiltFor) {
    ASSERT_TRUE(rt::NavSurface::build(hall(), {}));
    const auto entry = rt::NavSurface::cache_entry_of(hall(), {});
    const auto payload = rt::build_cache::decode(read_bytes(entry_file()), entry.key, entry.identity);
    ASSERT_TRUE(payload);
    EXPECT_TRUE(rt::NavSurface::from_cache_payload(*payload, hall(), {}));
    EXPECT_FALSE(rt::NavSurface::from_cache_payload(*payload, small_hall(), {}));
    rt::NavSettings wider;
    wider.agent_radius = 0.5f;
    EXPECT_FALSE(rt::NavSurface::from_cache_payload(*payload, hall(), wider));
}

}  // namespace
