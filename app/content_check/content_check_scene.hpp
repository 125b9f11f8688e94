// What a content-check rule is given: one scene of the build list as the loader built it (not attached, so
// nothing in it has run), with the loader's record of where each object and component was declared, and the
// list the rule reports its breaches to.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/content_check/content_check.hpp"
#include "runtime/content/origins.hpp"
#include "runtime/core/object.hpp"
#include "runtime/core/world.hpp"
#include "runtime/nav/nav_geometry.hpp"
#include "runtime/physics/footprint.hpp"

namespace rt {
class NavSurface;
}

namespace gymfloor {

// Breaches of the rule being run, each at the place content declared what is wrong.
class BreachList {
  public:
    explicit BreachList(std::vector<ContentBreach>& out) : out_(out) {}
    // The rule the following breaches belong to.
    void set_rule(std::string_view rule) { rule_ = rule; }
    void set_origins(const rt::ContentOrigins* origins) { origins_ = origins; }
    // A breach met twice (a prefab's fault, seen alone and in the scene that uses it) is reported once.
    void add(std::string file, std::string path, std::string message);
    // At the last declaration that changed the object (or component).
    void at(const rt::Object& o, const std::string& message);
    void at(const rt::Component& c, const std::string& message);

  private:
    void at(const rt::ContentPlace* place, const rt::Object& o, const std::string& message);
    std::vector<ContentBreach>& out_;
    std::string rule_;
    const rt::ContentOrigins* origins_ = nullptr;
};

class CheckedScene {
  public:
    CheckedScene(rt::World& world, std::string file, std::vector<rt::Object*> roots,
                 const rt::ContentOrigins& origins);

    rt::World& world() const { return world_; }
    const std::string& file() const { return file_; }  // "scenes/gym.json"
    const std::vector<rt::Object*>& roots() const { return roots_; }
    const rt::ContentOrigins& origins() const { return origins_; }
    // Every object, in hierarchy order.
    const std::vector<rt::Object*>& objects() const { return all_; }
    // Objects with this name (empty when none).
    const std::vector<rt::Object*>& named(std::string_view name) const;

    // Objects carrying T, with it.
    template <class T>
    std::vector<std::pair<rt::Object*, T*>> with() const {
        std::vector<std::pair<rt::Object*, T*>> out;
        for (auto* o : all_)
            if (auto* c = o->get_component<T>()) out.emplace_back(o, c);
        return out;
    }
    // Objects carrying a component registered under this name.
    std::vector<rt::Object*> with_type(std::string_view type) const;

    // The customers' speed (the customer prefab's NavAgent), for rules on how long walks take.
    float customer_speed = 3.0f;
    // What the runtime gathers from this scene for its navigation surface, and the surface it builds from it
    // as the scene starts (null when none could be built).
    rt::NavGeometry geometry;
    const rt::NavSurface* surface = nullptr;

  private:
    rt::World& world_;
    std::string file_;
    std::vector<rt::Object*> roots_;
    const rt::ContentOrigins& origins_;
    std::vector<rt::Object*> all_;
    std::map<std::string, std::vector<rt::Object*>, std::less<>> by_name_;
};

// Whether the object carries a component registered under this name.
bool has_type(const rt::Object& o, std::string_view type);
// The object's trigger volume on the floor: its first enabled trigger collider's footprint, as the physics
// world tests it.
std::optional<rt::Footprint> trigger_footprint(const rt::Object& o);
// A path's corners as floor points every few centimetres (5 cm), for rules on what a walk passes through.
std::vector<glm::vec2> path_samples(const std::vector<glm::vec3>& path);
// The world xz position of an object.
inline glm::vec2 floor_point(const rt::Object& o) {
    return {o.position().x, o.position().z};
}

}  // namespace gymfloor
