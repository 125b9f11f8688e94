// The navigation surface read back from the build cache: the same surface as a fresh build, and a damaged
// or foreign cache file is ignored and replaced.
#include <fstream>

#include <gtest/gtest.h>

#include "runtime/content/build_cache.hpp"
#include "runtime/nav/nav_geometry.hpp"
#include "runtime/nav/nav_surface.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

rt::NavGeometry hall() {
    rt::NavGeometry g;
    g.add_floor_box(glm::mat4(1.0f), {0, -0.05f, 0}, {20, 0.1f, 20});
    g.add_obstacle_box(glm::mat4(1.0f), {0, 0.5f, 0}, {4, 1, 2});
    g.add_obstacle_circle({5, 5}, 1.0f);
    return g;
}

std::vector<glm::vec3> answers(const rt::NavSurface& s) {
    std::vector<glm::vec3> out = s.find_path({-8, 0, -8}, {8, 0, 8});
    for (glm::vec3 p : {glm::vec3(0, 0, 0), glm::vec3(5, 0, 5), glm::vec3(30, 0, 0)})
        out.push_back(*s.nearest_point(p));
    return out;
}

class SurfaceCache : public ::testing::Test {
  protected:
    void SetUp() override {
        rt::build_cache::clear_memory();
        rt::build_cache::set_folder(dir.path());
    }
    void TearDown() override {
        rt::build_cache::set_folder({});
        rt::build_cache::clear_memory();
    }
    std::vector<std::filesystem::path> files() const {
        std::vector<std::filesystem::path> out;
        for (auto& e : std::filesystem::recursive_directory_iterator(dir.path()))
            if (e.is_regular_file()) out.push_back(e.path());
        return out;
    }
    testing_support::TempDir dir;
};

TEST_F(SurfaceCache, AReadBackSurfaceAnswersAsTheBuiltOne) {
    const auto built = rt::NavSurface::build(hall(), {});
    ASSERT_TRUE(built);
    ASSERT_EQ(files().size(), 1u) << "the build is written to the folder";
    rt::build_cache::clear_memory();  // as a later start: only the file is left
    const auto read = rt::NavSurface::build(hall(), {});
    ASSERT_TRUE(read);
    EXPECT_EQ(read->polygon_count(), built->polygon_count());
    EXPECT_EQ(read->bounds_min(), built->bounds_min());
    EXPECT_EQ(read->bounds_max(), built->bounds_max());
    EXPECT_EQ(answers(*read), answers(*built));

    rt::NavGeometry moved = hall();
    moved.add_obstacle_circle({-5, 5}, 1.0f);
    ASSERT_TRUE(rt::NavSurface::build(moved, {}));
    EXPECT_EQ(files().size(), 2u) << "other geometry, another key";
}

TEST_F(SurfaceCache, ADamagedFileIsBuiltAgain) {
    const auto built = rt::NavSurface::build(hall(), {});
    ASSERT_TRUE(built);
    const auto file = files().at(0);
    struct Case {
        const char* what;
        std::function<void()> damage;
    };
    const std::vector<Case> cases = {
        {"cut short", [&] { std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2); }},
        {"a byte changed",
         [&] {
             std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(static_cast<std::streamoff>(std::filesystem::file_size(file) - 7));
             f.put('\x5a');
         }},
        {"not a cache file", [&] { std::ofstream(file, std::ios::trunc) << "hello"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.damage();
        rt::build_cache::clear_memory();
        const auto again = rt::NavSurface::build(hall(), {});
        ASSERT_TRUE(again);
        EXPECT_EQ(answers(*again), answers(*built));
        rt::build_cache::clear_memory();
        ASSERT_TRUE(rt::NavSurface::build(hall(), {})) << "the rebuilt file reads back";
    }
}

}  // namespace
