/*
 * Turns parsed scene and prefab JSON into object trees that the caller owns. One Builder serves
 * one load: build makes an object or asks instance_prefab for one, then apply lays the JSON keys
 * over it and recurses into the children. A prefab is built by the same path in an id scope of its
 * own, and its references are resolved before the entry that named it is applied. The scene's
 * references wait until all its roots exist. An error leaves as an exception, which destroys the
 * partial trees and drops the pending references.
 */
#include "runtime/content/loader.hpp"

#include <algorithm>

#include "runtime/content/origins.hpp"
#include "runtime/content/resources.hpp"
#include "runtime/core/world.hpp"
#include "runtime/reflect/registry.hpp"

namespace rt {

namespace {

using nlohmann::json;

// The check in apply refuses a key that is not listed here, so a misspelt key is an error and not
// silently lost. "comment" is accepted and then ignored.
const char* const kObjectKeys[] = {"id",    "name",       "tag",      "active", "position",  "rotation",
                                   "scale", "components", "children", "prefab", "overrides", "comment"};

// A prefab instance has a fixup list of its own, which the load's FixupsDropped does not reach: a failed
// instance drops its pending references itself (see LoadContext::drop_fixups).
template <class F>
auto dropping_fixups_on_failure(const LoadContext& ctx, F&& build) {
    try {
        return build();
    } catch (...) {
        ctx.drop_fixups();
        throw;
    }
}

// Holds the state of a single load: the object count, the current depth, the prefabs being built
// and, when origins are recorded, the instance entries around the current object. The object count
// only grows, so a Builder must not be shared between loads that should each have the full limit.
class Builder {
  public:
    Builder(World& world, ContentOrigins* origins) : world_(world), origins_(origins) {}

    // `prefab_root`: j is the root of a prefab being instanced, the same object as the entry that named
    // the prefab, so it is not counted again.
    std::unique_ptr<Object> build(const json& j, const LoadContext& ctx, bool prefab_root = false) {
        if (!j.is_object()) ctx.fail("an object", j);
        // Real content stays far below both limits; past them a file is a mistake (or a prefab that fans
        // out without end), and building it would exhaust the stack or the memory.
        if (!prefab_root && depth_ >= kMaxLoadDepth)
            ctx.fail_message("objects nested deeper than " + std::to_string(kMaxLoadDepth) +
                             " levels (children and prefab contents count alike)");
        // The counter rises before the test, so object 20000 is built and object 20001 is refused.
        if (!prefab_root && ++objects_ > kMaxLoadObjects)
            ctx.fail_message("more than " + std::to_string(kMaxLoadObjects) +
                             " objects in one load (prefabs count with everything they contain)");
        // Restores the depth on each way out, exceptions included. A prefab root adds 0, so the
        // children of an instance in a scene's top list sit at level 2, as they would under a
        // plain object.
        struct Deeper {
            int& depth;
            bool counted;
            Deeper(int& d, bool c) : depth(d), counted(c) { depth += counted; }
            ~Deeper() { depth -= counted; }
        } deeper(depth_, !prefab_root);
        std::unique_ptr<Object> obj;
        const bool instance = j.contains("prefab");
        if (instance) {
            const LoadContext at = ctx.at("prefab");
            if (!j["prefab"].is_string()) at.fail("a prefab resource path", j["prefab"]);
            // Lives only while the prefab's contents are built. It is gone before apply runs
            // below, so the entry's own keys are recorded at their plain place in the outer file.
            const Within within(*this, ctx);
            obj = instance_prefab(j["prefab"].get<std::string>(), at);
        } else {
            obj = std::make_unique<Object>(world_, "Object");
        }
        // For an instance this is the second pass over the root: the prefab's own keys were
        // applied inside instance_prefab, and the entry's keys now replace or extend them, using
        // the ids and references of the outer file.
        apply(*obj, j, ctx, instance);
        return obj;
    }

    std::unique_ptr<Object> instance_prefab(const std::string& path, const LoadContext& at) {
        if (auto problem = resource_path_problem(path); !problem.empty())
            at.fail("a resource path under the content folder", json(path));
        // The stack holds only prefabs still being built, so using one prefab twice side by side
        // is fine, while A holding B holding A is refused.
        if (std::find(stack_.begin(), stack_.end(), path) != stack_.end())
            at.fail_message("the prefab '" + path + "' contains itself");
        // The depth limit alone would not stop a chain of prefabs whose root is itself a prefab
        // entry, because such roots add no depth. This bounds that recursion: 16 prefabs may be
        // open at once and the 17th is refused.
        if (stack_.size() >= kMaxPrefabNesting)
            at.fail_message("prefabs nested deeper than " + std::to_string(kMaxPrefabNesting) +
                            " levels (a prefab within a prefab within ...)");
        if (!world_.resources().exists(path))
            at.fail_message("no prefab '" + path + "' (looked for " +
                            world_.resources().file_of(path).string() + ")");
        // The reference stays valid while nested prefabs add more documents, since each cached
        // document has its own heap allocation. Changing the content root during a load would
        // break it.
        const json& doc = world_.resources().json(path);
        auto scope = std::make_shared<IdScope>();
        scope->file = Resources::label(path);
        LoadContext pctx = at.with_scope(scope, "");
        if (!doc.is_object() || !doc.contains("object")) pctx.fail("a prefab file {\"object\": {...}}", doc);
        return dropping_fixups_on_failure(pctx, [&] {
            stack_.push_back(path);
            auto obj = build(doc["object"], pctx.at("object"), true);
            stack_.pop_back();
            pctx.run_fixups();  // the prefab's own references, before anything overrides them
            return obj;
        });
    }

    // Applies one JSON object to an existing object; new objects, instance entries and overrides
    // all come through here. An absent key leaves the current value, so a prefab's position
    // survives an entry that gives only a name. Components come before children and overrides
    // last, so an override works on the tree with the entry's own children in it. merge_components
    // is true for instance entries and overrides.
    void apply(Object& obj, const json& j, const LoadContext& ctx, bool merge_components) {
        if (origins_) origins_->add(obj, place_of(ctx));
        for (auto& [key, value] : j.items()) {
            if (std::find(std::begin(kObjectKeys), std::end(kObjectKeys), key) == std::end(kObjectKeys))
                ctx.at(key).fail_message(
                    "unknown key (an object has id, name, tag, active, position, rotation, "
                    "scale, components, children, prefab, overrides)");
        }
        // Presence is tested before each lookup because operator[] on a const json must not be
        // given a missing key.
        if (j.contains("name")) load_string(obj.name, j["name"], ctx.at("name"));
        if (j.contains("tag")) load_string(obj.tag, j["tag"], ctx.at("tag"));
        if (j.contains("active")) {
            bool active = true;
            LoadContext at = ctx.at("active");
            load_value(active, j["active"], at);
            obj.set_active(active);
        }
        if (j.contains("position")) {
            glm::vec3 p;
            LoadContext at = ctx.at("position");
            load_value(p, j["position"], at);
            obj.set_local_position(p);
        }
        if (j.contains("rotation")) {
            glm::vec3 e;
            LoadContext at = ctx.at("rotation");
            load_value(e, j["rotation"], at);
            obj.set_local_euler_angles(e);
        }
        if (j.contains("scale")) {
            LoadContext at = ctx.at("scale");
            // A single number scales all axes alike: 2 becomes (2, 2, 2).
            if (j["scale"].is_number()) {
                obj.set_local_scale(glm::vec3(j["scale"].get<float>()));
            } else {
                glm::vec3 s;
                load_value(s, j["scale"], at);
                obj.set_local_scale(s);
            }
        }
        if (j.contains("id")) {
            LoadContext at = ctx.at("id");
            if (!j["id"].is_string() || j["id"].get<std::string>().empty())
                at.fail("a non-empty string", j["id"]);
            const std::string id = j["id"].get<std::string>();
            // '/' separates an id from a child path in a reference such as "@id/Child/Path", so an
            // id containing one would be ambiguous.
            if (id.find('/') != std::string::npos) at.fail("an id without '/'", j["id"]);
            // The id goes into the scope of the file being read. An override that gives an id to a
            // prefab's child therefore names it for the outer file, while ids inside the prefab
            // stay in its own scope.
            if (!ctx.scope()->ids.emplace(id, &obj).second)
                at.fail_message("the id '" + id + "' is used twice");
        }
        if (j.contains("components")) {
            const LoadContext at = ctx.at("components");
            if (!j["components"].is_array()) at.fail("an array of components", j["components"]);
            for (std::size_t i = 0; i < j["components"].size(); ++i)
                load_component(obj, j["components"][i], at.at(i), merge_components);
        }
        if (j.contains("children")) {
            const LoadContext at = ctx.at("children");
            if (!j["children"].is_array()) at.fail("an array of objects", j["children"]);
            for (std::size_t i = 0; i < j["children"].size(); ++i)
                obj.add_built_child(build(j["children"][i], at.at(i)));
        }
        if (j.contains("overrides")) {
            const LoadContext at = ctx.at("overrides");
            if (!merge_components) at.fail_message("overrides apply only to prefab instances");
            if (!j["overrides"].is_object()) at.fail("an object of child paths", j["overrides"]);
            for (auto& [path, partial] : j["overrides"].items()) {
                const LoadContext pat = at.at(path);
                // An empty path means the instance's root. Other paths start from that root, and
                // the partial object is merged, so only the keys it gives change. The default json
                // object is sorted by key, so overrides run in key order, not file order.
                Object* target = path.empty() ? &obj : obj.find(path);
                if (!target) pat.fail_message("the prefab instance has no descendant '" + path + "'");
                apply(*target, partial, pat, true);
            }
        }
    }

    void load_component(Object& obj, const json& j, const LoadContext& ctx, bool merge) {
        if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
            ctx.fail("a component {\"type\": ..., fields}", j);
        const std::string type = j["type"].get<std::string>();
        const TypeInfo* info = registry().find(type);
        if (!info || !info->create) ctx.at("type").fail("a registered component type", j["type"]);
        Component* target = nullptr;
        // Merging picks the first component of exactly this type and changes only the fields
        // given. Two entries of one type in an instance thus both land on the same component,
        // whereas a plain object gets a new component for each entry.
        if (merge)
            for (auto& c : obj.components())
                if (c->type_info() == info) {
                    target = c.get();
                    break;
                }
        if (!target) target = &obj.add_component(info->create());
        if (origins_) origins_->add(*target, place_of(ctx));
        for (auto& [key, value] : j.items()) {
            if (key == "type" || key == "comment") continue;
            LoadContext at = ctx.at(key);
            // Handled ahead of the reflected fields, because it is set through the component
            // itself and not through a FieldInfo.
            if (key == "enabled") {
                bool enabled = true;
                load_value(enabled, value, at);
                target->set_enabled(enabled);
                continue;
            }
            const FieldInfo* field = info->find_field(key);
            if (!field) {
                std::string names;
                for (auto& f : info->fields) names += (names.empty() ? "" : ", ") + f.name;
                at.fail_message("unknown field of " + type +
                                (names.empty() ? " (it has none)" : " (known: " + names + ")"));
            }
            field->load(*target, value, at);
        }
    }

  private:
    // The instance entries around what is being built, so that a place inside a prefab reads through them.
    struct Within {
        Builder& b;
        Within(Builder& builder, const LoadContext& entry) : b(builder) {
            if (b.origins_) b.instances_.push_back(b.place_of(entry));
        }
        ~Within() {
            if (b.origins_) b.instances_.pop_back();
        }
    };
    // The last instance already carries the whole chain, so one join is enough. Two levels read
    // "/objects/3 > prefabs/A.json /object/children/0 > prefabs/B.json /object", with the file
    // being the outermost one.
    ContentPlace place_of(const LoadContext& ctx) const {
        if (instances_.empty()) return {ctx.file(), ctx.path()};
        return {instances_.back().file, instances_.back().path + " > " + ctx.file() + " " + ctx.path()};
    }

    static void load_string(std::string& out, const json& j, const LoadContext& ctx) {
        if (!j.is_string()) ctx.fail("a string", j);
        out = j.get<std::string>();
    }

    World& world_;
    ContentOrigins* origins_;
    std::vector<ContentPlace> instances_;
    std::vector<std::string> stack_;
    int depth_ = 0;
    std::size_t objects_ = 0;
};

// At the end of a load, whether it finished or failed, nothing of it stays behind.
struct FixupsDropped {
    const LoadContext& ctx;
    ~FixupsDropped() { ctx.drop_fixups(); }
};

}  // namespace

std::vector<std::unique_ptr<Object>> build_scene(World& world, std::string_view scene_resource,
                                                 ContentOrigins* origins) {
    if (!world.resources().exists(scene_resource))
        throw ContentError(
            Resources::label(scene_resource), "",
            "no such scene (looked for " + world.resources().file_of(scene_resource).string() + ")");
    const json& doc = world.resources().json(scene_resource);
    auto scope = std::make_shared<IdScope>();
    scope->file = Resources::label(scene_resource);
    LoadContext ctx(&world, scope, "");
    // Declared after ctx, which it refers to, and before the roots. On failure the partial trees
    // are destroyed first, then the pending references are dropped unresolved, then the context
    // goes.
    const FixupsDropped dropped{ctx};
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
        ctx.fail("a scene file {\"objects\": [...]}", doc);
    Builder builder(world, origins);
    std::vector<std::unique_ptr<Object>> roots;
    const LoadContext objects = ctx.at("objects");
    for (std::size_t i = 0; i < doc["objects"].size(); ++i)
        roots.push_back(builder.build(doc["objects"][i], objects.at(i)));
    // Waits for the last root, so an object early in the file may refer to one that comes later.
    ctx.run_fixups();
    return roots;
}

std::unique_ptr<Object> build_prefab(World& world, std::string_view prefab_resource,
                                     ContentOrigins* origins) {
    Builder builder(world, origins);
    auto scope = std::make_shared<IdScope>();
    // Stands in for a file name in errors about the request itself, such as a missing prefab;
    // errors within the prefab name the prefab's own file.
    scope->file = "instantiate";
    LoadContext ctx(&world, scope, "");
    const FixupsDropped dropped{ctx};
    return builder.instance_prefab(std::string(prefab_resource), ctx);
}

}  // namespace rt
