// Shared helpers for tests: a world on a temporary content folder, and scene files written by the test.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "runtime/core/world.hpp"

namespace testing_support {

// A fresh temporary folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }
    // Writes `text` to path()/relative, creating folders.
    std::filesystem::path write(const std::string& relative, const std::string& text) const;

private:
    std::filesystem::path path_;
};

// A test with its own world whose content folder is a temporary folder.
class WorldTest : public ::testing::Test {
protected:
    WorldTest();
    // Writes content/<resource>.json.
    void write_content(const std::string& resource, const std::string& json) const;
    // Fails the test if any error was logged.
    void expect_no_errors() const;
    void frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) world->step_frame(dt);
    }

    TempDir dir;
    std::unique_ptr<rt::World> world;
};

}  // namespace testing_support
