#include "runtime/content/resources.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "runtime/reflect/values.hpp"

namespace rt {

Resources::Resources(World& world) : world_(world) {
    if (const char* env = std::getenv("GYMFLOOR_CONTENT"); env && *env)
        root_ = env;
    else
        root_ = std::filesystem::path(GYMFLOOR_SOURCE_DIR) / "content";
}

void Resources::set_root(std::filesystem::path root) {
    root_ = std::move(root);
    cache_.clear();
}

std::string resource_path_problem(std::string_view r) {
    if (r.empty()) return "an empty resource path";
    if (r.front() == '/' || r.find('\\') != std::string_view::npos || r.find(':') != std::string_view::npos)
        return "an absolute path (resource paths are relative to the content folder)";
    std::string_view rest = r;
    while (true) {
        const auto slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        if (part.empty()) return "an empty part in the path";
        if (part == "." || part == "..") return "a path that leaves the content folder";
        if (slash == std::string_view::npos) break;
        rest = rest.substr(slash + 1);
    }
    return "";
}

std::filesystem::path Resources::file_of(std::string_view resource, std::string_view extension) const {
    if (auto problem = resource_path_problem(resource); !problem.empty())
        throw ContentError(std::string(resource), "", "a resource path under the content folder", problem);
    return root_ / (std::string(resource) + std::string(extension));
}

bool Resources::exists(std::string_view resource, std::string_view extension) const {
    if (!resource_path_problem(resource).empty()) return false;
    return std::filesystem::is_regular_file(file_of(resource, extension));
}

const nlohmann::json& Resources::json(std::string_view resource) {
    if (auto it = cache_.find(resource); it != cache_.end()) return *it->second;
    const auto file = file_of(resource);
    std::ifstream in(file);
    if (!in) throw ContentError(label(resource), "", "no such resource (looked for " + file.string() + ")");
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json parsed;
    try {
        parsed = nlohmann::json::parse(text.str());
    } catch (const nlohmann::json::parse_error& e) {
        throw ContentError(label(resource), "", std::string("not valid JSON: ") + e.what());
    }
    auto [it, _] = cache_.emplace(std::string(resource), std::make_unique<nlohmann::json>(std::move(parsed)));
    return *it->second;
}

}  // namespace rt
