/*
 * Turns a JSON list of target and method pairs into component references, and later calls them.
 * Shape checks run at once and size the output, while finding each target is deferred on the load
 * context, so entries stay unbound until its fixups run. A call finds the method again by name
 * through the component's type info and runs it under the world's guard.
 */
#include "runtime/reflect/bound_methods.hpp"

#include <nlohmann/json.hpp>

#include "runtime/core/object.hpp"
#include "runtime/core/world.hpp"
#include "runtime/reflect/registry.hpp"

namespace rt {

namespace {

using nlohmann::json;

// Joins names across components in component order, sorted within each one because the method map
// is ordered: Open and Close on one component give "its methods: Close, Open".
std::string method_names(const Object& target) {
    std::string names;
    for (auto& c : target.components())
        if (const TypeInfo* info = c->type_info())
            for (auto& [name, fn] : info->methods) names += (names.empty() ? "" : ", ") + name;
    return names.empty() ? "it has none" : "its methods: " + names;
}

}  // namespace

void load_bound_methods(std::vector<BoundMethod>& out, const json& j, LoadContext& ctx) {
    const char* shape = "an array of listeners {\"target\": \"@id\", \"method\": \"Name\"}";
    if (!j.is_array()) ctx.fail(shape, j);
    // Emptying first resets old entries, which resize alone would keep. The full size is needed
    // now because the fixups write by index.
    out.clear();
    out.resize(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
        const json& item = j[i];
        const LoadContext at = ctx.at(i);
        if (!item.is_object()) at.fail("a listener {\"target\": \"@id\", \"method\": \"Name\"}", item);
        for (auto& [key, value] : item.items())
            if (key != "target" && key != "method" && key != "comment")
                at.at(key).fail_message("unknown key of a listener (known: target, method)");
        if (!item.contains("target")) at.fail_message("a listener needs a \"target\": \"@id\"");
        if (!item.contains("method")) at.fail_message("a listener needs a \"method\" name");
        const LoadContext target_at = at.at("target");
        const LoadContext method_at = at.at("method");
        // The JSON library's const operator[] needs the key to exist, so both contains checks must
        // come before this.
        const json& target = item["target"];
        // The size test rejects a bare "@", which would leave an empty id: "@door" passes and is
        // deferred as "door".
        if (!target.is_string() || target.get<std::string>().size() < 2 ||
            target.get<std::string>()[0] != '@')
            target_at.fail("a reference \"@id\"", target);
        if (!item["method"].is_string() || item["method"].get<std::string>().empty())
            method_at.fail("a method name", item["method"]);

        // A slot now, filled once the file is built: listeners keep the order content gives them. The list
        // lives in a component, so its address holds until then.
        const std::string method = item["method"].get<std::string>();
        // The fixup writes entry i through this pointer, so the list must also keep its size until
        // then.
        std::vector<BoundMethod>* list = &out;
        target_at.defer({target_at.scope(), target_at.path(), target.get<std::string>().substr(1),
                         [list, i, method, method_at](Object& found, const LoadContext&) {
                             for (auto& c : found.components()) {
                                 const TypeInfo* info = c->type_info();
                                 if (info && info->find_method(method)) {
                                     (*list)[i] = {Ref<Component>(c.get()), method};
                                     return;
                                 }
                             }
                             method_at.fail_message("no component of '" + found.name + "' has a method '" +
                                                    method + "' (" + method_names(found) + ")");
                         }});
    }
}

void call_bound_methods(World& world, std::vector<BoundMethod> methods, const char* what) {
    for (const auto& l : methods) {
        Component* target = l.component.get();
        if (!target) continue;  // its object went with the scene
        const TypeInfo* info = target->type_info();
        const MethodFn* fn = info ? info->find_method(l.method) : nullptr;
        if (!fn) continue;  // checked at load; only a component swapped at run time can miss it
        world.guarded(*target, what, [&] { (*fn)(*target); });
    }
}

}  // namespace rt
