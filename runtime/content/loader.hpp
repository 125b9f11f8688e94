// Builds object trees from scene and prefab files. Trees are built off-world and attached only when the
// whole file (with every prefab it uses and every reference in it) has loaded, so nothing starts
// half-loaded.
//
// An object:   {"id", "name", "tag", "active", "position", "rotation" (Euler degrees), "scale",
//               "components": [{"type": "BoxCollider", "enabled": true, ...fields}], "children": [...]}
// An instance: {"prefab": "prefabs/Treadmill", ...the keys above (components merge by type onto the
//               prefab's root, children are appended), "overrides": {"Child/Path": {...the keys above}}}
// References:  "@id" or "@id/Child/Path" within the same file; a prefab's ids are its own.
// Scene file:  {"objects": [...]}        Prefab file: {"object": {...}}
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/core/object.hpp"

namespace rt {

class World;
class ContentOrigins;

// Limits of one load (a scene with its prefabs, or one prefab instance). The gym is 9 levels deep and
// under a thousand objects; content beyond these is refused with a content error at the place it passes.
inline constexpr int kMaxLoadDepth = 24;               // objects within objects, prefab instances included
inline constexpr std::size_t kMaxLoadObjects = 20000;  // objects built, prefab contents included
inline constexpr std::size_t kMaxPrefabNesting = 16;   // prefabs within prefabs

// The roots of a scene resource ("scenes/gym"), built and cross-referenced, not yet attached. `origins`, when
// given, records where each object and component was declared.
std::vector<std::unique_ptr<Object>> build_scene(World& world, std::string_view scene_resource,
                                                 ContentOrigins* origins = nullptr);
// One instance of a prefab resource ("prefabs/Money"), not yet attached.
std::unique_ptr<Object> build_prefab(World& world, std::string_view prefab_resource,
                                     ContentOrigins* origins = nullptr);

}  // namespace rt
