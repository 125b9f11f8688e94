/*
 * Gives rules an indexed view of one scene and a place to report to. The CheckedScene constructor
 * walks the hierarchy once and fills the flat list and the name index that the lookups then read,
 * while BreachList turns an object or component into the file and path where it was declared. The
 * free functions supply the geometry: trigger volumes as footprints and paths as dense floor
 * points.
 */
#include "app/content_check/content_check_scene.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

#include "runtime/physics/collider.hpp"
#include "runtime/reflect/registry.hpp"

namespace gymfloor {

void BreachList::add(std::string file, std::string path, std::string message) {
    // The rule is not compared, so the same text found by two rules stays under the first.
    for (auto& b : out_)
        if (b.file == file && b.path == path && b.message == message) return;
    out_.push_back({std::move(file), std::move(path), std::move(message), rule_});
}

void BreachList::at(const rt::ContentPlace* place, const rt::Object& o, const std::string& message) {
    // A component without a recorded place falls back to its object's; failing that, the breach
    // carries "?" and the quoted name.
    if (!place && origins_) place = origins_->place(o);
    add(place ? place->file : "?", place ? place->path : "'" + o.name + "'", message);
}

void BreachList::at(const rt::Object& o, const std::string& message) {
    at(origins_ ? origins_->place(o) : nullptr, o, message);
}

void BreachList::at(const rt::Component& c, const std::string& message) {
    at(origins_ ? origins_->place(c) : nullptr, c.object(), message);
}

CheckedScene::CheckedScene(rt::World& world, std::string file, std::vector<rt::Object*> roots,
                           const rt::ContentOrigins& origins)
    : world_(world), file_(std::move(file)), roots_(std::move(roots)), origins_(origins) {
    std::function<void(rt::Object&)> each = [&](rt::Object& o) {
        all_.push_back(&o);
        by_name_[o.name].push_back(&o);
        for (auto& c : o.children()) each(*c);
    };
    for (auto* r : roots_) each(*r);
}

const std::vector<rt::Object*>& CheckedScene::named(std::string_view name) const {
    static const std::vector<rt::Object*> none;
    auto it = by_name_.find(name);
    return it == by_name_.end() ? none : it->second;
}

std::vector<rt::Object*> CheckedScene::with_type(std::string_view type) const {
    std::vector<rt::Object*> out;
    for (auto* o : all_)
        if (has_type(*o, type)) out.push_back(o);
    return out;
}

bool has_type(const rt::Object& o, std::string_view type) {
    for (auto& c : o.components())
        if (const rt::TypeInfo* info = c->type_info(); info && info->name == type) return true;
    return false;
}

std::optional<rt::Footprint> trigger_footprint(const rt::Object& o) {
    for (const rt::Collider* c : o.get_components<rt::Collider>())
        if (c->enabled() && c->is_trigger()) return c->footprint();
    return std::nullopt;
}

std::vector<glm::vec2> path_samples(const std::vector<glm::vec3>& path) {
    constexpr float step = 0.05f;
    std::vector<glm::vec2> out;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        const glm::vec2 a(path[i].x, path[i].z), b(path[i + 1].x, path[i + 1].z);
        // A 0.12 m segment gives ceil(2.4) = 3 samples, at 0, 0.04 and 0.08; its end is the next
        // segment's start, or is added after the loop.
        const int n = std::max(1, static_cast<int>(std::ceil(glm::length(b - a) / step)));
        for (int s = 0; s < n; ++s) out.push_back(a + (b - a) * (static_cast<float>(s) / n));
    }
    if (!path.empty()) out.emplace_back(path.back().x, path.back().z);
    return out;
}

}  // namespace gymfloor
