// What the content check knows about each built object: where it was declared (file and JSON path) and its
// components as content gave them (type and merged fields, prefab first, then the instance's changes).
// Built trees do not keep their JSON, and runtime components are read here by their content fields, so the
// check works the same whether a runtime folder has registered its real types yet or not.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "runtime/core/object.hpp"
#include "runtime/core/world.hpp"

namespace gymfloor {

struct ComponentView {
    std::string type;
    nlohmann::json fields = nlohmann::json::object();
};

struct ObjectView {
    std::string file, path;
    std::vector<ComponentView> components;
};

// The xz footprint of a box collider in world space.
struct Footprint {
    glm::vec2 min{0}, max{0};
    bool contains(glm::vec2 p, float margin = 0) const {
        return p.x >= min.x + margin && p.x <= max.x - margin && p.y >= min.y + margin &&
               p.y <= max.y - margin;
    }
    bool overlaps(const Footprint& o) const {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
};

class ContentView {
  public:
    // Mirrors the loader over one scene file (its roots in order) or one prefab instance.
    void add_scene(rt::World& world, const nlohmann::json& doc, const std::string& file,
                   const std::vector<rt::Object*>& roots);
    void add_prefab(rt::World& world, const std::string& resource, rt::Object& root);

    const ObjectView* find(const rt::Object* o) const;
    // Objects by id in the scene file's own scope.
    rt::Object* by_id(const std::string& id) const;

    const ComponentView* component(const rt::Object& o, const std::string& type) const;
    bool has(const rt::Object& o, const std::string& type) const { return component(o, type) != nullptr; }
    // A trigger box collider's world footprint (rotation about y only).
    std::optional<Footprint> trigger_box(const rt::Object& o) const;
    std::optional<Footprint> box(const rt::Object& o, bool trigger_only) const;

  private:
    void walk(rt::World& world, const nlohmann::json& j, rt::Object& o, const std::string& file,
              const std::string& path, bool in_scene_scope, int depth);
    void merge(rt::Object& o, const nlohmann::json& j, bool by_type);
    std::map<const rt::Object*, ObjectView> views_;
    std::map<std::string, rt::Object*> ids_;
};

// The world xz position of an object.
inline glm::vec2 floor_point(const rt::Object& o) {
    return {o.position().x, o.position().z};
}

}  // namespace gymfloor
