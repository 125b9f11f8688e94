/*
 * Stores component types under their names and finds them by name or by C++ type, along with their
 * fields, methods and routines. Failed lookups return null, and callers must check for it.
 */
#include "runtime/reflect/registry.hpp"

namespace rt {

const FieldInfo* TypeInfo::find_field(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}
const MethodFn* TypeInfo::find_method(std::string_view n) const {
    auto it = methods.find(n);
    return it == methods.end() ? nullptr : &it->second;
}
const RoutineFn* TypeInfo::find_routine(std::string_view n) const {
    auto it = routines.find(n);
    return it == routines.end() ? nullptr : &it->second;
}

TypeInfo& Registry::entry(const std::string& name, std::type_index type) {
    auto it = by_name_.find(name);
    if (it == by_name_.end()) {
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        info->type = type;
        it = by_name_.emplace(name, std::move(info)).first;
    }
    // The name map owns the entry through a unique_ptr, so this plain pointer stays valid as the
    // map grows. A type added under two names is found by type as the latest one.
    by_type_[type] = it->second.get();
    return *it->second;
}

const TypeInfo* Registry::find(std::string_view name) const {
    auto it = by_name_.find(name);
    return it == by_name_.end() ? nullptr : it->second.get();
}

const TypeInfo* Registry::find(std::type_index type) const {
    auto it = by_type_.find(type);
    return it == by_type_.end() ? nullptr : it->second;
}

std::vector<std::string> Registry::names() const {
    std::vector<std::string> out;
    for (auto& [n, _] : by_name_) out.push_back(n);
    return out;
}

Registry& registry() {
    // Built on the first call, so registration doesn't depend on static initialisation order.
    static Registry r;
    return r;
}

EnumTable& enums() {
    static EnumTable t;
    return t;
}

RecordTable& records() {
    static RecordTable t;
    return t;
}

}  // namespace rt
