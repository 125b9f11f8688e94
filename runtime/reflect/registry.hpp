// Component types by name: how to create them, their fields (for content loading), and their methods and
// routines by name. Each folder exports one register function that adds its types; nothing registers
// itself through static initialisation.
//
//   reg.add<GamePanel>("GamePanel").field("moneyText", &GamePanel::moneyText).method("Punch",
//   &GamePanel::Punch);
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/core/component.hpp"
#include "runtime/reflect/values.hpp"

namespace rt {

using MethodFn = std::function<void(Component&)>;
using RoutineFn = std::function<Routine(Component&)>;

struct FieldInfo {
    std::string name;
    std::function<void(Component&, const nlohmann::json&, LoadContext&)> load;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::map<std::string, MethodFn, std::less<>> methods;
    std::map<std::string, RoutineFn, std::less<>> routines;

    const FieldInfo* find_field(std::string_view n) const;
    const MethodFn* find_method(std::string_view n) const;
    const RoutineFn* find_routine(std::string_view n) const;
};

template <class T>
class TypeBuilder {
  public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class F, class Owner>
    requires std::is_base_of_v<Owner, T> TypeBuilder& field(const char* name, F Owner::*member) {
        replace_field({name, [member](Component& c, const nlohmann::json& j, LoadContext& ctx) {
                           load_value(static_cast<T&>(c).*member, j, ctx);
                       }});
        return *this;
    }
    // A field with a custom loader (for values that need more than a plain assignment).
    TypeBuilder& field_fn(const char* name, std::function<void(T&, const nlohmann::json&, LoadContext&)> fn) {
        replace_field({name, [fn](Component& c, const nlohmann::json& j, LoadContext& ctx) {
                           fn(static_cast<T&>(c), j, ctx);
                       }});
        return *this;
    }
    template <class Owner>
    requires std::is_base_of_v<Owner, T> TypeBuilder& method(const char* name, void (Owner::*fn)()) {
        info_.methods[name] = [fn](Component& c) { (static_cast<T&>(c).*fn)(); };
        return *this;
    }
    TypeBuilder& method_fn(const char* name, std::function<void(T&)> fn) {
        info_.methods[name] = [fn](Component& c) { fn(static_cast<T&>(c)); };
        return *this;
    }
    template <class Owner>
    requires std::is_base_of_v<Owner, T> TypeBuilder& routine(const char* name, Routine (Owner::*fn)()) {
        info_.routines[name] = [fn](Component& c) { return (static_cast<T&>(c).*fn)(); };
        return *this;
    }
    // Copies the fields, methods and routines of a registered base type.
    TypeBuilder& inherit(std::string_view base_name);

  private:
    void replace_field(FieldInfo f) {
        for (auto& existing : info_.fields)
            if (existing.name == f.name) {
                existing = std::move(f);
                return;
            }
        info_.fields.push_back(std::move(f));
    }
    TypeInfo& info_;
};

class Registry {
  public:
    // Adding a name twice returns the same entry, so register functions may run more than once.
    template <class T>
    TypeBuilder<T> add(const std::string& name) {
        TypeInfo& info = entry(name, typeid(T));
        if constexpr (std::is_default_constructible_v<T>) {
            info.create = [] {
                auto c = std::make_unique<T>();
                c->set_steps(overridden_steps<T>());
                return std::unique_ptr<Component>(std::move(c));
            };
        }
        return TypeBuilder<T>(info);
    }
    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    std::vector<std::string> names() const;

    // Plain records (a sound entry, a stack row): fields loaded into a struct.
    template <class R>
    RecordBuilder<R> record(const std::string& name) {
        return RecordBuilder<R>(records().entry(typeid(R), name));
    }
    // Enums by name.
    template <class E>
    void enumeration(const std::string& name, std::vector<std::pair<std::string, E>> values) {
        std::vector<std::pair<std::string, long long>> v;
        for (auto& [n, e] : values) v.emplace_back(n, static_cast<long long>(e));
        enums().add(typeid(E), name, std::move(v));
    }

  private:
    TypeInfo& entry(const std::string& name, std::type_index type);
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> by_name_;
    std::map<std::type_index, TypeInfo*> by_type_;
};

// The process-wide registry of component types.
Registry& registry();

template <class T>
TypeBuilder<T>& TypeBuilder<T>::inherit(std::string_view base_name) {
    if (const TypeInfo* base = registry().find(base_name)) {
        for (auto& f : base->fields) replace_field(f);
        for (auto& [n, m] : base->methods) info_.methods.emplace(n, m);
        for (auto& [n, r] : base->routines) info_.routines.emplace(n, r);
    }
    return *this;
}

}  // namespace rt
