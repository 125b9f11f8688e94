// A copy of the real content folder in a temporary folder, which a test may break before checking it, and
// the look-ups its edits need.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/content_check/content_check.hpp"
#include "app/setup/game_setup.hpp"
#include "tests/support/world_fixture.hpp"

namespace content_tests {

using nlohmann::json;

class ContentCopy {
  public:
    ContentCopy() {
        std::filesystem::copy(std::filesystem::path(GYMFLOOR_SOURCE_DIR) / "content", dir_.path(),
                              std::filesystem::copy_options::recursive);
    }
    const std::filesystem::path& path() const { return dir_.path(); }
    json read(const std::string& resource) const {
        std::ifstream in(dir_.path() / (resource + ".json"));
        return json::parse(in);
    }
    void write(const std::string& resource, const json& j) const {
        std::ofstream(dir_.path() / (resource + ".json")) << j.dump(1);
    }
    void edit(const std::string& resource, const std::function<void(json&)>& fn) const {
        json j = read(resource);
        fn(j);
        write(resource, j);
    }
    std::vector<gymfloor::ContentBreach> check() const {
        gymfloor::Options options;
        options.content_dir = dir_.path().string();
        auto world = gymfloor::make_world(options);
        return gymfloor::find_content_breaches(*world);
    }

  private:
    testing_support::TempDir dir_;
};

// The scene entry (a root or any descendant) whose `key` is `value`.
inline json* entry_where(json& j, const std::string& key, const std::string& value) {
    if (j.is_object()) {
        if (j.contains(key) && j[key] == value) return &j;
        for (auto& [k, v] : j.items())
            if (json* found = entry_where(v, key, value)) return found;
    } else if (j.is_array()) {
        for (auto& v : j)
            if (json* found = entry_where(v, key, value)) return found;
    }
    return nullptr;
}

// The scene entry (a root or any descendant) with this id.
inline json* entry_with_id(json& j, const std::string& id) {
    return entry_where(j, "id", id);
}

inline json& component(json& object, const std::string& type) {
    for (auto& c : object["components"])
        if (c["type"] == type) return c;
    throw std::runtime_error("no component " + type);
}

// The root entry of the scene with this name.
inline json& root_named(json& scene, const std::string& name) {
    for (auto& o : scene["objects"])
        if (o["name"] == name) return o;
    throw std::runtime_error("no root " + name);
}

}  // namespace content_tests
