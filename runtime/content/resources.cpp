/*
 * Maps resource names to files under the content root and hands out their parsed JSON. A name is
 * checked as text first, and before reading the real location is checked too, since a link can
 * lead elsewhere. The text then passes a size limit, a nesting limit and the parser, and only a
 * document that passes them all is cached. Failures in loading become a ContentError that names
 * the resource.
 */
#include "runtime/content/resources.hpp"

#include <algorithm>
#include <cstdlib>

#include "runtime/content/file_io.hpp"
#include "runtime/reflect/values.hpp"

namespace rt {

Resources::Resources(World& world) : world_(world) {
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("GYMFLOOR_CONTENT"); env && *env)
        root_ = env;
    else
        root_ = std::filesystem::path(GYMFLOOR_SOURCE_DIR) / "content";
}

void Resources::set_root(std::filesystem::path root) {
    root_ = std::move(root);
    // The cache is keyed by resource name alone, so documents of the old root would answer for the
    // new one. References handed out by json() end here.
    cache_.clear();
}

std::string resource_path_problem(std::string_view r) {
    if (r.empty()) return "an empty resource path";
    if (r.size() > kMaxResourcePathBytes)
        return "a path of " + std::to_string(r.size()) + " characters (at most " +
               std::to_string(kMaxResourcePathBytes) + ")";
    if (r.front() == '/' || r.find('\\') != std::string_view::npos || r.find(':') != std::string_view::npos)
        return "an absolute path (resource paths are relative to the content folder)";
    std::string_view rest = r;
    while (true) {
        const auto slash = rest.find('/');
        // Without a further slash, the part is all that remains. "a/" gives "a" and then an empty
        // part, so trailing and double slashes are refused; a name such as "..a" passes, because
        // whole parts are compared.
        const std::string_view part = rest.substr(0, slash);
        if (part.empty()) return "an empty part in the path";
        if (part == "." || part == "..") return "a path that leaves the content folder";
        if (slash == std::string_view::npos) break;
        rest = rest.substr(slash + 1);
    }
    return "";
}

std::filesystem::path Resources::file_of(std::string_view resource, std::string_view extension) const {
    if (auto problem = resource_path_problem(resource); !problem.empty())
        throw ContentError(std::string(resource), "", "a resource path under the content folder", problem);
    // The check above matters here: joining an absolute path with / would discard root_. The
    // extension is appended as text, so a dot within the name is kept.
    return root_ / (std::string(resource) + std::string(extension));
}

bool Resources::exists(std::string_view resource, std::string_view extension) const {
    // Tested first because file_of would throw on a malformed name, where this should just answer
    // false.
    if (!resource_path_problem(resource).empty()) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(file_of(resource, extension), ec);
}

std::string Resources::outside_root_problem(const std::filesystem::path& file) const {
    std::error_code ec;
    const auto real = std::filesystem::canonical(file, ec);
    if (ec) return "";  // missing: said by the read
    const auto root = std::filesystem::canonical(root_, ec);
    if (ec) return "";
    // Both sides have their links resolved, and whole path parts are compared. With the root
    // /data/content, a file at /data/content2/a.json becomes "../content2/a.json" and is refused,
    // though its text begins like the root.
    const auto inside = real.lexically_relative(root);
    if (!inside.empty() && *inside.begin() != "..") return "";
    return file.string() + " leads out of the content folder (to " + real.string() +
           "); content files must lie under " + root.string();
}

namespace {

// "line L, column C" of a byte offset, as a text editor counts them.
std::string place_of(const std::string& text, std::size_t offset) {
    offset = std::min(offset, text.size());
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The offset of the first bracket that opens a level past `limit`, or npos. Checked before parsing so that
// nothing downstream (the loader, the content check) recurses that deep.
std::size_t too_deep_at(const std::string& text, int limit) {
    int depth = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            // Skips the escaped character, so \" does not end the string and brackets inside
            // strings are not counted. Unbalanced brackets are left for the parser to report.
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '{' || c == '[') {
            if (++depth > limit) return i;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return std::string::npos;
}

// Keeps where the parser stopped, which the library's own exception leaves out for some errors (a number
// too large for a double).
struct PlacedParse : nlohmann::detail::json_sax_dom_parser<nlohmann::json> {
    using json_sax_dom_parser::json_sax_dom_parser;
    std::size_t error_at = 0;
    std::string error;
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& ex) {
        // The position is past the token; the place is where the token starts.
        error_at = position >= token.size() ? position - token.size() : 0;
        error = ex.what();
        return false;
    }
};

}  // namespace

const nlohmann::json& Resources::json(std::string_view resource) {
    // A cached document is returned without looking at the disk, so later edits to the file are
    // not seen.
    if (auto it = cache_.find(resource); it != cache_.end()) return *it->second;
    const auto file = file_of(resource);
    std::error_code ec;
    if (!std::filesystem::exists(file, ec))
        throw ContentError(label(resource), "", "no such resource (looked for " + file.string() + ")");
    if (auto problem = outside_root_problem(file); !problem.empty())
        throw ContentError(label(resource), "", problem);
    // A FIFO, a device or a file without end is refused, not read.
    FileText read = read_regular_file(file, kMaxContentFileBytes);
    if (!read.error.empty()) throw ContentError(label(resource), "", read.error);
    const std::string text = std::move(read.text);
    if (const auto at = too_deep_at(text, kMaxJsonDepth); at != std::string::npos)
        throw ContentError(
            label(resource), "",
            "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels at " + place_of(text, at));
    nlohmann::json parsed;
    PlacedParse sax(parsed, false);
    // Parsing through the handler reports errors by its return value and error text, so the place
    // can be added before throwing.
    if (!nlohmann::json::sax_parse(text, &sax) || !sax.error.empty()) {
        throw ContentError(label(resource), "",
                           "not valid JSON at " + place_of(text, sax.error_at) + ": " +
                               (sax.error.empty() ? std::string("unreadable") : sax.error));
    }
    // Reached only on success, so a failed resource is read afresh next time. The separate
    // allocation keeps returned references valid as the cache grows.
    auto [it, _] = cache_.emplace(std::string(resource), std::make_unique<nlohmann::json>(std::move(parsed)));
    return *it->second;
}

}  // namespace rt
