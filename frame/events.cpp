#include "frame/events.hpp"

#include <algorithm>

#include "runtime/core/object.hpp"
#include "runtime/core/world.hpp"
#include "runtime/reflect/registry.hpp"

namespace QelTemplate {

std::uint64_t EventListeners::add(std::function<void(bool)> fn) {
    const std::uint64_t id = next_id_++;
    listeners_.push_back({id, std::move(fn), {}, {}});
    return id;
}

void EventListeners::add_bound(rt::Ref<rt::Component> target, std::string method) {
    listeners_.push_back({next_id_++, {}, std::move(target), std::move(method)});
}

void EventListeners::remove(std::uint64_t id) {
    std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void EventListeners::invoke(rt::Component& owner, bool arg) const {
    // A copy: listeners may add or remove listeners, or reload the scene.
    const auto listeners = listeners_;
    rt::World& world = owner.world();
    for (const auto& l : listeners) {
        if (l.fn) {
            world.guarded(owner, "event listener", [&] { l.fn(arg); });
            continue;
        }
        rt::Component* target = l.component.get();
        if (!target) continue;  // its object went with the scene
        const rt::TypeInfo* info = target->type_info();
        const rt::MethodFn* fn = info ? info->find_method(l.method) : nullptr;
        if (fn) world.guarded(*target, l.method.c_str(), [&] { (*fn)(*target); });
    }
}

void EventListeners::load(const nlohmann::json& j, rt::LoadContext& ctx) {
    const char* shape = "an array of listeners {\"target\": \"@id\", \"method\": \"Name\"}";
    if (!j.is_array()) ctx.fail(shape, j);
    for (std::size_t i = 0; i < j.size(); ++i) {
        const nlohmann::json& item = j[i];
        const rt::LoadContext at = ctx.at(i);
        if (!item.is_object() || !item.contains("target") || !item.contains("method"))
            at.fail("a listener {\"target\": \"@id\", \"method\": \"Name\"}", item);
        const nlohmann::json& target = item["target"];
        const nlohmann::json& method = item["method"];
        const rt::LoadContext target_at = at.at("target");
        const rt::LoadContext method_at = at.at("method");
        if (!target.is_string() || target.get<std::string>().size() < 2 ||
            target.get<std::string>()[0] != '@')
            target_at.fail("a reference \"@id\"", target);
        if (!method.is_string() || method.get<std::string>().empty()) method_at.fail("a method name", method);
        // A slot now, filled once the file is built: listeners keep the order content gives them.
        const std::size_t slot = listeners_.size();
        add_bound({}, method.get<std::string>());
        const std::string name = method.get<std::string>();
        target_at.defer({target_at.scope(), target_at.path(), target.get<std::string>().substr(1),
                         [this, slot, name, method_at](rt::Object& found, const rt::LoadContext&) {
                             for (auto& c : found.components()) {
                                 const rt::TypeInfo* info = c->type_info();
                                 if (info && info->find_method(name)) {
                                     listeners_[slot].component = rt::Ref<rt::Component>(c.get());
                                     return;
                                 }
                             }
                             method_at.fail_message("no component of '" + found.name + "' has a method '" +
                                                    name + "'");
                         }});
    }
}

}  // namespace QelTemplate
