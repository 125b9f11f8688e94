/*
 * Turns folder and file names into content resources. Objects and materials are joined into a path
 * and checked before loading, and a name that fails the check gives an empty result. A found
 * object is kept only as its path, which the world instantiates on request.
 */
#include "frame/resource_utils.hpp"

#include "runtime/content/resources.hpp"
#include "runtime/ui/sprites.hpp"

namespace QelUtils::ResourceManagament {

namespace {

// No extension is added, so `file` must carry its own.
std::string join(std::string_view folder, std::string_view file) {
    return std::string(folder) + "/" + std::string(file);
}

// A path that is a resource of the content folder and names an existing file; ".." and absolute paths
// never are.
bool names_resource(rt::World& world, const std::string& path) {
    // An empty problem text means the path is acceptable; only then is its existence looked up.
    return rt::resource_path_problem(path).empty() && world.resources().exists(path);
}

}  // namespace

rt::Object& ObjectResource::Instantiate(rt::World& world, glm::vec3 position, glm::quat rotation) const {
    return world.instantiate(path, position, rotation);
}

std::optional<ObjectResource> ResourceUtils::LoadObject(rt::World& world, std::string_view folder,
                                                        std::string_view file) {
    std::string path = join(folder, file);
    if (!names_resource(world, path)) return std::nullopt;
    // Only prefab files are objects; a broken one is a content error and says so.
    const auto& json = world.resources().json(path);
    if (!json.is_object() || !json.contains("object")) return std::nullopt;
    return ObjectResource{std::move(path)};
}

std::optional<ObjectResource> ResourceUtils::LoadLevel(rt::World& world, std::string_view file, bool bonus,
                                                       std::string_view folder) {
    // Bonus levels sit one folder deeper: "levels" becomes "levels/_bonus".
    return bonus ? LoadObject(world, std::string(folder) + "/_bonus", file) : LoadObject(world, folder, file);
}

std::optional<std::string> ResourceUtils::LoadSprite(std::string_view folder, std::string_view file) {
    // Sprites go by bare name, not by path, so the folder is only checked and then dropped;
    // nothing is loaded here.
    if (folder != "sprites" || file.empty() || !rt::is_sprite_name(file)) return std::nullopt;
    return std::string(file);
}

rt::MaterialRef ResourceUtils::LoadMaterial(rt::World& world, std::string_view file,
                                            std::string_view folder) {
    const std::string path = join(folder, file);
    if (!names_resource(world, path)) return nullptr;
    return world.service<rt::MaterialLibrary>().load(path);
}

}  // namespace QelUtils::ResourceManagament
