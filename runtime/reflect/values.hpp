// Loading field values from JSON: numbers, strings, vectors, colours, enums by name, references to objects
// and components (by id within a file, resolved after the whole file is built), lists and plain records.
// Every failure is a ContentError naming the file, the JSON path, what was expected and what was found.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "runtime/core/color.hpp"
#include "runtime/core/object.hpp"
#include "runtime/core/ref.hpp"

namespace rt {

class World;

class ContentError : public std::runtime_error {
  public:
    ContentError(std::string file, std::string path, std::string expected, std::string found);
    // A free-form problem at a place (unknown resource, cycle, ...).
    ContentError(std::string file, std::string path, std::string message);
    const std::string file, path, expected, found;
    const std::string problem;  // what is wrong, without the place (what() is "<file>: <path>: <problem>")
};

// Short description of a JSON value for error messages: "the string \"x\"", "a number (3.5)", "an array".
std::string describe_json(const nlohmann::json& j);

// Ids within one file (a scene, or one instance of a prefab).
struct IdScope {
    std::string file;
    std::map<std::string, Object*, std::less<>> ids;
};

class LoadContext {
  public:
    LoadContext(World* world, std::shared_ptr<IdScope> scope, std::string path = "");

    World* world() const { return world_; }
    const std::string& file() const { return scope_->file; }
    const std::string& path() const { return path_; }
    const std::shared_ptr<IdScope>& scope() const { return scope_; }

    // A context one step deeper in the JSON: "/components/2/speed".
    LoadContext at(std::string_view key) const;
    LoadContext at(std::size_t index) const;
    LoadContext with_scope(std::shared_ptr<IdScope> scope, std::string path) const;

    [[noreturn]] void fail(const std::string& expected, const nlohmann::json& found) const;
    [[noreturn]] void fail_message(const std::string& message) const;

    // Reference fixups run after the whole load has built its objects.
    struct Fixup {
        std::shared_ptr<IdScope> scope;
        std::string path;
        std::string id;
        std::function<void(Object&, const LoadContext&)> assign;
    };
    void defer(Fixup f) const { fixups_->push_back(std::move(f)); }
    void run_fixups() const;
    // Forgets the fixups not yet run. A load that fails must call it: a fixup may hold a copy of its
    // context, and with it the list that holds the fixup.
    void drop_fixups() const { fixups_->clear(); }

  private:
    World* world_;
    std::shared_ptr<IdScope> scope_;
    std::string path_;
    std::shared_ptr<std::vector<Fixup>> fixups_;
};

// Enums and records registered by type.
struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, long long>> values;
};
class EnumTable {
  public:
    void add(std::type_index t, std::string name, std::vector<std::pair<std::string, long long>> values) {
        table_[t] = {std::move(name), std::move(values)};
    }
    const EnumInfo* find(std::type_index t) const {
        auto it = table_.find(t);
        return it == table_.end() ? nullptr : &it->second;
    }

  private:
    std::map<std::type_index, EnumInfo> table_;
};
EnumTable& enums();

struct RecordInfo {
    std::string name;
    std::vector<std::pair<std::string, std::function<void(void*, const nlohmann::json&, LoadContext&)>>>
        fields;
};
class RecordTable {
  public:
    RecordInfo& entry(std::type_index t, const std::string& name) {
        auto& r = table_[t];
        r.name = name;
        return r;
    }
    const RecordInfo* find(std::type_index t) const {
        auto it = table_.find(t);
        return it == table_.end() ? nullptr : &it->second;
    }

  private:
    std::map<std::type_index, RecordInfo> table_;
};
RecordTable& records();

template <class T>
void load_value(T& out, const nlohmann::json& j, LoadContext& ctx);

template <class R>
class RecordBuilder {
  public:
    explicit RecordBuilder(RecordInfo& info) : info_(info) {}
    template <class F>
    RecordBuilder& field(const char* name, F R::*member) {
        info_.fields.emplace_back(name, [member](void* rec, const nlohmann::json& j, LoadContext& ctx) {
            load_value(static_cast<R*>(rec)->*member, j, ctx);
        });
        return *this;
    }

  private:
    RecordInfo& info_;
};

namespace detail {
template <class T>
struct is_vector : std::false_type {};
template <class T, class A>
struct is_vector<std::vector<T, A>> : std::true_type {};
template <class T>
struct is_ref : std::false_type {};
template <class T>
struct is_ref<Ref<T>> : std::true_type {
    using target = T;
};
template <class T>
struct is_glm_vec : std::false_type {};
template <glm::length_t L, class T, glm::qualifier Q>
struct is_glm_vec<glm::vec<L, T, Q>> : std::true_type {};
template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};

Color parse_color(const nlohmann::json& j, const LoadContext& ctx);
long long parse_enum(std::type_index t, const nlohmann::json& j, const LoadContext& ctx);
void load_record(std::type_index t, void* out, const nlohmann::json& j, LoadContext& ctx);
Object* resolve_reference(const std::string& id, const LoadContext& ctx);
}  // namespace detail

template <class T>
void load_value(T& out, const nlohmann::json& j, LoadContext& ctx) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) ctx.fail("true or false", j);
        out = j.get<bool>();
    } else if constexpr (std::is_enum_v<T>) {
        out = static_cast<T>(detail::parse_enum(typeid(T), j, ctx));
    } else if constexpr (std::is_integral_v<T>) {
        if (!j.is_number_integer()) ctx.fail("an integer", j);
        out = j.get<T>();
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!j.is_number()) ctx.fail("a number", j);
        out = j.get<T>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) ctx.fail("a string", j);
        out = j.get<std::string>();
    } else if constexpr (detail::is_glm_vec<T>::value) {
        constexpr int n = T::length();
        if (!j.is_array() || static_cast<int>(j.size()) != n)
            ctx.fail("an array of " + std::to_string(n) + " numbers", j);
        for (int i = 0; i < n; ++i) {
            if (!j[i].is_number()) ctx.at(static_cast<std::size_t>(i)).fail("a number", j[i]);
            out[i] = j[i].get<typename T::value_type>();
        }
    } else if constexpr (std::is_same_v<T, glm::quat>) {
        glm::vec3 e;
        load_value(e, j, ctx);
        out = quat_from_euler(e);
    } else if constexpr (std::is_same_v<T, Color>) {
        out = detail::parse_color(j, ctx);
    } else if constexpr (detail::is_ref<T>::value) {
        using Target = typename detail::is_ref<T>::target;
        if (j.is_null()) {
            out = nullptr;
            return;
        }
        if (!j.is_string() || j.get<std::string>().empty() || j.get<std::string>()[0] != '@')
            ctx.fail("a reference \"@id\" or null", j);
        T* slot = &out;
        ctx.defer({ctx.scope(), ctx.path(), j.get<std::string>().substr(1),
                   [slot](Object& target, const LoadContext& at) {
                       if constexpr (std::is_same_v<Target, Object>) {
                           *slot = Ref<Object>(&target);
                       } else {
                           Target* c = target.get_component<Target>();
                           if (!c)
                               at.fail_message("the object '" + target.name +
                                               "' has no component of the referenced type");
                           *slot = Ref<Target>(c);
                       }
                   }});
    } else if constexpr (detail::is_vector<T>::value) {
        if (!j.is_array()) ctx.fail("an array", j);
        out.clear();
        out.resize(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            LoadContext item = ctx.at(i);
            load_value(out[i], j[i], item);
        }
    } else if constexpr (detail::is_optional<T>::value) {
        if (j.is_null()) {
            out.reset();
        } else {
            typename T::value_type v{};
            load_value(v, j, ctx);
            out = std::move(v);
        }
    } else {
        detail::load_record(typeid(T), &out, j, ctx);
    }
}

}  // namespace rt
