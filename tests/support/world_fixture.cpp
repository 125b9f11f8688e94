/*
 * Gives each test a temporary folder and a world that loads its content from there, so what one
 * test writes stays out of another's.
 */
#include "tests/support/world_fixture.hpp"

#include <atomic>
#include <fstream>
#include <random>

#include <unistd.h>

#include "runtime/content/resources.hpp"

namespace testing_support {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    // The process id separates test programs running at once; the counter separates folders within
    // one, ending in -0, then -1.
    path_ = std::filesystem::temp_directory_path() /
            ("gymfloor-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::write(const std::string& relative, const std::string& text) const {
    const auto file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes as this statement ends, so callers can read the file at once.
    std::ofstream(file) << text;
    return file;
}

// `dir` is declared before `world`, so the folder outlives the world.
WorldTest::WorldTest() : world(std::make_unique<rt::World>()) {
    std::filesystem::create_directories(dir.path() / "content");
    world->resources().set_root(dir.path() / "content");
}

void WorldTest::write_content(const std::string& resource, const std::string& json) const {
    dir.write("content/" + resource + ".json", json);
    world->resources().clear_cache();
}

void WorldTest::expect_no_errors() const {
    for (auto& e : world->log().entries())
        EXPECT_NE(e.level, rt::LogLevel::Error) << e.text;
}

}  // namespace testing_support
