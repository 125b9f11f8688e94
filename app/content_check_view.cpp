/*
 * Rebuilds, for objects that are already built, what content declared about them. It walks the
 * JSON and the object tree side by side and stores a view per object, keyed by its address, so the
 * objects must outlive the view. Each walk goes from the innermost prefab outwards, so that later
 * declarations overwrite earlier ones: prefab, then the instance's own components, then its
 * overrides. The add calls must come before the lookups, which only read the two maps and give
 * null or an empty optional for what they don't know.
 */
#include "app/content_check_view.hpp"

#include "runtime/content/loader.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/content/resources.hpp"

namespace gymfloor {

using nlohmann::json;

namespace {

// Overrides name descendants as the prefab declared them; by the time the check runs they may carry the
// names the same overrides gave them, so the path is followed through the prefab's own JSON.
rt::Object* find_declared(rt::World& world, const json& declared, rt::Object& root, const std::string& path) {
    const json* node = &declared;
    rt::Object* at = &root;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string part = path.substr(start, end - start);
        // An instance without children of its own declares none here, so the names must come from
        // its prefab. The loop repeats because that prefab's root may itself be an instance of
        // another one.
        while (node->contains("prefab") && !node->contains("children") && node->at("prefab").is_string() &&
               world.resources().exists(node->at("prefab").get<std::string>()))
            node = &world.resources().json(node->at("prefab").get<std::string>()).at("object");
        rt::Object* next = nullptr;
        if (node->contains("children") && (*node)["children"].is_array()) {
            const auto& kids = (*node)["children"];
            // The position in the declared list picks the built child, so a renamed child is still
            // found. With two children of one name the first wins.
            for (std::size_t i = 0; i < kids.size() && i < at->child_count(); ++i)
                if (kids[i].value("name", "") == part) {
                    next = at->child(i);
                    node = &kids[i];
                    break;
                }
        }
        // A part that is not declared at this level sends the whole path back to a search by the
        // built names, starting again from the root.
        if (!next) return root.find(path);
        at = next;
        start = end + 1;
    }
    return at;
}

}  // namespace

void ContentView::add_scene(rt::World& world, const json& doc, const std::string& file,
                            const std::vector<rt::Object*>& roots) {
    // Entries and roots are paired by index, so both must be in the same order. Surplus on either
    // side is ignored.
    const json& objects = doc.at("objects");
    for (std::size_t i = 0; i < objects.size() && i < roots.size(); ++i)
        walk(world, objects[i], *roots[i], file, "/objects/" + std::to_string(i), true, 0);
}

void ContentView::add_prefab(rt::World& world, const std::string& resource, rt::Object& root) {
    // The scene scope is off here, so ids inside a prefab never reach by_id.
    const json& doc = world.resources().json(resource);
    walk(world, doc.at("object"), root, rt::Resources::label(resource), "/object", false, 0);
}

// Without by_type each component is appended, so an object with two colliders keeps both. With
// by_type the fields go into the first component of that type, or into a new one if there is none.
// For example, a prefab's BoxCollider with is_trigger true and an instance that gives only a size
// end as one collider with the new size, still a trigger.
void ContentView::merge(rt::Object& o, const json& j, bool by_type) {
    if (!j.contains("components") || !j["components"].is_array()) return;
    auto& comps = views_[&o].components;
    for (const json& c : j["components"]) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) continue;
        const std::string type = c["type"].get<std::string>();
        ComponentView* target = nullptr;
        if (by_type)
            for (auto& existing : comps)
                if (existing.type == type) {
                    target = &existing;
                    break;
                }
        if (!target) {
            comps.push_back({type, json::object()});
            target = &comps.back();
        }
        // A field is replaced whole: nested objects and arrays are not merged with the old value.
        for (auto& [k, v] : c.items())
            if (k != "type") target->fields[k] = v;
    }
}

void ContentView::walk(rt::World& world, const json& j, rt::Object& o, const std::string& file,
                       const std::string& path, bool in_scene_scope, int depth) {
    // Loads refuse deeper content, so this only guards against a tree the loader did not build.
    if (!j.is_object() || depth > rt::kMaxLoadDepth + static_cast<int>(rt::kMaxPrefabNesting)) return;
    const bool instance = j.contains("prefab") && j["prefab"].is_string();
    if (instance) {
        const std::string prefab = j["prefab"].get<std::string>();
        if (world.resources().exists(prefab)) {
            const json& doc = world.resources().json(prefab);
            if (doc.contains("object"))
                walk(world, doc["object"], o, file, path + " (" + rt::Resources::label(prefab) + " /object)",
                     false, depth + 1);
        }
    }
    // The outermost declaration names the object: a prefab's root is reported at its scene entry.
    ObjectView& view = views_[&o];
    // Written after the prefab's walk above, which set the same view with its longer path. Moving
    // this before that walk would leave the inner path in reports.
    view.file = file;
    view.path = path;
    // If an id occurs twice in the scene's scope, the object walked last keeps it.
    if (in_scene_scope && j.contains("id") && j["id"].is_string()) ids_[j["id"].get<std::string>()] = &o;
    merge(o, j, instance);
    if (j.contains("children") && j["children"].is_array()) {
        const auto& kids = j["children"];
        const std::size_t first = o.child_count() >= kids.size() ? o.child_count() - kids.size() : 0;
        for (std::size_t i = 0; i < kids.size() && first + i < o.child_count(); ++i)
            walk(world, kids[i], *o.child(first + i), file, path + "/children/" + std::to_string(i),
                 in_scene_scope, depth + 1);
    }
    // Overrides come after the instance's own components and after any overrides inside the
    // prefab, so the outermost value wins.
    if (instance && j.contains("overrides") && j["overrides"].is_object()) {
        for (auto& [child_path, partial] : j["overrides"].items()) {
            const json& declared = world.resources().json(j["prefab"].get<std::string>()).at("object");
            // An empty path means the instance's root itself. A path that leads to no object is
            // skipped without a report.
            rt::Object* target = child_path.empty() ? &o : find_declared(world, declared, o, child_path);
            if (!target || !partial.is_object()) continue;
            merge(*target, partial, true);
            if (partial.contains("children") && partial["children"].is_array()) {
                const auto& kids = partial["children"];
                const std::size_t first =
                    target->child_count() - std::min(target->child_count(), kids.size());
                for (std::size_t i = 0; i < kids.size() && first + i < target->child_count(); ++i)
                    walk(world, kids[i], *target->child(first + i), file,
                         path + "/overrides/" + child_path + "/children/" + std::to_string(i), in_scene_scope,
                         depth + 1);
            }
        }
    }
}

const ObjectView* ContentView::find(const rt::Object* o) const {
    auto it = views_.find(o);
    return it == views_.end() ? nullptr : &it->second;
}

rt::Object* ContentView::by_id(const std::string& id) const {
    auto it = ids_.find(id);
    return it == ids_.end() ? nullptr : it->second;
}

const ComponentView* ContentView::component(const rt::Object& o, const std::string& type) const {
    const ObjectView* v = find(&o);
    if (!v) return nullptr;
    for (auto& c : v->components)
        if (c.type == type) return &c;
    return nullptr;
}

std::optional<Footprint> ContentView::box(const rt::Object& o, bool trigger_only) const {
    const ComponentView* c = component(o, "BoxCollider");
    if (!c) return std::nullopt;
    const json& f = c->fields;
    // Only a real JSON true counts; a missing field or a number such as 1 makes the collider
    // solid.
    const bool trigger =
        f.contains("is_trigger") && f["is_trigger"].is_boolean() && f["is_trigger"].get<bool>();
    if (trigger_only && !trigger) return std::nullopt;
    // These defaults hold when a field is absent or is not an array of three numbers.
    glm::vec3 center(0), size(1);
    auto read = [](const json& a, glm::vec3& out) {
        if (a.is_array() && a.size() == 3 && a[0].is_number() && a[1].is_number() && a[2].is_number())
            out = {a[0].get<float>(), a[1].get<float>(), a[2].get<float>()};
    };
    if (f.contains("center")) read(f["center"], center);
    if (f.contains("size")) read(f["size"], size);
    // Starts inside out, so the first corner sets both limits.
    Footprint fp{{1e9f, 1e9f}, {-1e9f, -1e9f}};
    for (int sx = -1; sx <= 1; sx += 2)
        for (int sz = -1; sz <= 1; sz += 2) {
            // Four corners at the centre's height are enough because rotation is about y only. The
            // result is the axis-aligned bound: at unit scale a 2 by 4 box turned by 90 degrees
            // becomes 4 by 2, while a 2 by 2 box turned by 45 degrees grows to about 2.83 by 2.83.
            const glm::vec3 corner = center + glm::vec3(sx * size.x * 0.5f, 0, sz * size.z * 0.5f);
            const glm::vec3 p = o.transform_point(corner);
            fp.min = glm::min(fp.min, glm::vec2(p.x, p.z));
            fp.max = glm::max(fp.max, glm::vec2(p.x, p.z));
        }
    return fp;
}

std::optional<Footprint> ContentView::trigger_box(const rt::Object& o) const {
    return box(o, true);
}

}  // namespace gymfloor
