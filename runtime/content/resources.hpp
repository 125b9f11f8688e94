// Resources by path under the content folder: "prefabs/Money" is content/prefabs/Money.json. A resource
// path can never reach outside the content folder.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace rt {

class World;

// JSON nesting a content file may have (the deepest real file has 16 levels).
inline constexpr int kMaxJsonDepth = 64;
// The longest resource path (the longest real one has under 40 characters); longer ones are refused
// before any file is looked for, so the game and the content check refuse them alike.
inline constexpr std::size_t kMaxResourcePathBytes = 200;

class Resources {
  public:
    explicit Resources(World& world);

    // The content folder: set explicitly, else $GYMFLOOR_CONTENT, else the source tree's content/.
    void set_root(std::filesystem::path root);
    const std::filesystem::path& root() const { return root_; }

    // The file behind a resource path; throws ContentError for paths that leave the folder.
    std::filesystem::path file_of(std::string_view resource, std::string_view extension = ".json") const;
    bool exists(std::string_view resource, std::string_view extension = ".json") const;
    // Parsed JSON of a resource, cached; throws ContentError naming the file and what is wrong (a link
    // that leads out of the content folder, not a regular file, too long, not JSON).
    const nlohmann::json& json(std::string_view resource);
    // "prefabs/Money.json": how errors name a resource's file.
    static std::string label(std::string_view resource) { return std::string(resource) + ".json"; }
    void clear_cache() { cache_.clear(); }

  private:
    // Why `file` is not under the content folder once links are followed; empty when it is.
    std::string outside_root_problem(const std::filesystem::path& file) const;

    World& world_;
    std::filesystem::path root_;
    std::map<std::string, std::unique_ptr<nlohmann::json>, std::less<>> cache_;
};

// Checks a resource path: relative, no "..", no empty parts, no backslashes. Returns the reason or "".
std::string resource_path_problem(std::string_view resource);

}  // namespace rt
