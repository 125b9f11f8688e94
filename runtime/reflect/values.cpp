/*
 * Reports content errors, tracks the place in the JSON during a load, and parses values that need
 * tables or references. Child contexts extend the path and share one list of fixups, which
 * run_fixups resolves against the ids of each fixup's own scope. Colours, enums and records are
 * checked here on behalf of the load_value template, and a mismatch throws a ContentError.
 */
#include "runtime/reflect/values.hpp"

#include <cstdlib>

namespace rt {

namespace {
// An empty path is the document root and shows as "/", giving for example "a.json: /: message".
std::string compose(const std::string& file, const std::string& path, const std::string& message) {
    return file + ": " + (path.empty() ? "/" : path) + ": " + message;
}
}  // namespace

// The base class is initialised first, so compose reads f and p before they are moved from. The
// other two strings are copied, because problem still needs them at the end.
ContentError::ContentError(std::string f, std::string p, std::string e, std::string fd)
    : std::runtime_error(compose(f, p, "expected " + e + ", found " + fd)),
      file(std::move(f)),
      path(std::move(p)),
      expected(e),
      found(fd),
      problem("expected " + e + ", found " + fd) {}

// Leaves expected and found empty, so a handler that must work for both kinds of error should read
// problem.
ContentError::ContentError(std::string f, std::string p, std::string message)
    : std::runtime_error(compose(f, p, message)), file(std::move(f)), path(std::move(p)), problem(message) {}

std::string describe_json(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::boolean:
            return j.get<bool>() ? "true" : "false";
        // Content may hold bytes that are not UTF-8; the message shows them replaced rather than failing.
        case nlohmann::json::value_t::string:
            return "the string " + j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
            return "the integer " + j.dump();
        case nlohmann::json::value_t::number_float:
            return "the number " + j.dump();
        case nlohmann::json::value_t::array:
            return "an array of " + std::to_string(j.size());
        case nlohmann::json::value_t::object:
            return "an object";
        default:
            return "an unsupported value";
    }
}

LoadContext::LoadContext(World* world, std::shared_ptr<IdScope> scope, std::string path)
    : world_(world),
      scope_(std::move(scope)),
      path_(std::move(path)),
      fixups_(std::make_shared<std::vector<Fixup>>()) {}

// The copy shares the scope and the fixup list, so a reference deferred deep in the tree still
// reaches the root's run_fixups. Key "speed" under "/components/2" gives "/components/2/speed".
LoadContext LoadContext::at(std::string_view key) const {
    LoadContext c = *this;
    c.path_ += "/";
    c.path_ += key;
    return c;
}

LoadContext LoadContext::at(std::size_t index) const {
    return at(std::to_string(index));
}

// Goes through the constructor and so starts a fixup list of its own: running the fixups of this
// context does not run those of the new one.
LoadContext LoadContext::with_scope(std::shared_ptr<IdScope> scope, std::string path) const {
    LoadContext c(world_, std::move(scope), std::move(path));
    return c;
}

void LoadContext::fail(const std::string& expected, const nlohmann::json& found) const {
    throw ContentError(file(), path_, expected, describe_json(found));
}

void LoadContext::fail_message(const std::string& message) const {
    throw ContentError(file(), path_, message);
}

void LoadContext::run_fixups() const {
    // Fixups may not add fixups, but copy anyway so that a misuse cannot invalidate the loop.
    auto pending = std::move(*fixups_);
    // A moved-from vector has an unspecified state, so clear makes the shared list certainly
    // empty.
    fixups_->clear();
    for (auto& f : pending) {
        // Rebuilt from the fixup's own scope and path, so an error names the place where the
        // reference was written.
        LoadContext at(world_, f.scope, f.path);
        Object* target = detail::resolve_reference(f.id, at);
        f.assign(*target, at);
    }
}

namespace detail {

// Resolves "door" by id alone, and "door/handle" by finding id "door" and then its descendant
// "handle". Only the first slash splits, so "a/b/c" asks object "a" for "b/c". Without a slash,
// substr up to npos takes the whole text.
Object* resolve_reference(const std::string& ref, const LoadContext& ctx) {
    const auto slash = ref.find('/');
    const std::string id = ref.substr(0, slash);
    auto it = ctx.scope()->ids.find(id);
    if (it == ctx.scope()->ids.end()) ctx.fail_message("no object with id '" + id + "' in this file");
    Object* target = it->second;
    if (slash != std::string::npos) {
        target = target->find(ref.substr(slash + 1));
        if (!target)
            ctx.fail_message("the object with id '" + id + "' has no descendant '" + ref.substr(slash + 1) +
                             "'");
    }
    return target;
}

// Hex pairs are divided by 255, so "#FF8000" becomes about (1, 0.502, 0) with alpha 1. Array
// numbers are taken as they are, neither scaled nor clamped. Every other shape falls through to
// the failure at the end.
Color parse_color(const nlohmann::json& j, const LoadContext& ctx) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
            s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
            auto byte = [&](std::size_t at) {
                return static_cast<float>(std::strtol(s.substr(at, 2).c_str(), nullptr, 16)) / 255.0f;
            };
            return {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
        }
    } else if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        bool numbers = true;
        for (auto& v : j) numbers = numbers && v.is_number();
        if (numbers)
            return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(),
                    j.size() == 4 ? j[3].get<float>() : 1.0f};
    }
    ctx.fail("a colour (\"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b(, a)])", j);
}

// Without a registered table an integer passes unchecked. With one, a name or a number must match
// an entry, and the first match wins.
long long parse_enum(std::type_index t, const nlohmann::json& j, const LoadContext& ctx) {
    const EnumInfo* info = enums().find(t);
    if (!info) {
        if (j.is_number_integer()) return j.get<long long>();
        ctx.fail("an integer (this enum has no registered names)", j);
    }
    // A number stands for a named value only when it is one: anything else would be no value of the enum.
    for (auto& [n, v] : info->values)
        if ((j.is_string() && n == j.get<std::string>()) ||
            (j.is_number_integer() && v == j.get<long long>()))
            return v;
    std::string names;
    for (auto& [n, v] : info->values) names += (names.empty() ? "" : ", ") + n;
    ctx.fail("one of " + info->name + " (" + names + ")", j);
}

// The loaders cast the untyped pointer back to their record type, so it must point to an object of
// type t. Fields missing from the JSON are not touched and keep the value they had.
void load_record(std::type_index t, void* out, const nlohmann::json& j, LoadContext& ctx) {
    const RecordInfo* info = records().find(t);
    if (!info) ctx.fail_message(std::string("internal: record type ") + t.name() + " is not registered");
    if (!j.is_object()) ctx.fail("an object (" + info->name + ")", j);
    for (auto& [key, value] : j.items()) {
        bool known = false;
        for (auto& [name, loader] : info->fields)
            if (name == key) {
                LoadContext at = ctx.at(key);
                loader(out, value, at);
                known = true;
                break;
            }
        if (!known) {
            std::string names;
            for (auto& [name, _] : info->fields) names += (names.empty() ? "" : ", ") + name;
            ctx.at(key).fail_message("unknown field of " + info->name + " (known: " + names + ")");
        }
    }
}

}  // namespace detail
}  // namespace rt
