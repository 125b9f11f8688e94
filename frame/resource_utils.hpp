// Loading resources by folder and file name. Each returns the resource, or nothing when the path names
// none (a missing file, or a path that would leave the content folder).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "runtime/core/world.hpp"
#include "runtime/fx/material.hpp"

namespace QelUtils::ResourceManagament {

// A loadable object (a prefab), ready to be instanced.
struct ObjectResource {
    std::string path;  // "levels/_bonus/3"
    rt::Object& Instantiate(rt::World& world, glm::vec3 position = glm::vec3(0.0f),
                            glm::quat rotation = glm::quat(1, 0, 0, 0)) const;
};

class ResourceUtils {
  public:
    static std::optional<ObjectResource> LoadObject(rt::World& world, std::string_view folder,
                                                    std::string_view file);
    // folder/_bonus/file when bonus, else folder/file.
    static std::optional<ObjectResource> LoadLevel(rt::World& world, std::string_view file,
                                                   bool bonus = false, std::string_view folder = "levels");
    // Sprites are the renderer's procedural ones, found under "sprites/<name>"; the name comes back.
    static std::optional<std::string> LoadSprite(std::string_view folder, std::string_view file);
    static rt::MaterialRef LoadMaterial(rt::World& world, std::string_view file,
                                        std::string_view folder = "materials");
};

}  // namespace QelUtils::ResourceManagament
