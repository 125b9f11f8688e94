/*
 * Checks the content folder by parsing and building it much as the game would, and gathers the
 * problems with their file and place. Files come first; prefabs and scenes also yield the
 * component types they use, and unknown types are registered for the length of the check, before
 * anything is built. Then each prefab is built alone, and each listed scene is built and held to
 * its contract. Content errors are caught file by file, so one bad file does not hide the others.
 * The printing function reports through its return value whether anything was found.
 */
#include "app/content_check.hpp"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

#include "app/content_check_layout.hpp"
#include "app/content_check_rules.hpp"
#include "app/content_check_view.hpp"
#include "runtime/anim/anim_service.hpp"
#include "runtime/audio/audio_service.hpp"
#include "runtime/content/loader.hpp"
#include "runtime/content/resources.hpp"
#include "runtime/reflect/registry.hpp"
#include "runtime/reflect/values.hpp"

namespace gymfloor {

namespace {

using nlohmann::json;

// Loaded in place of a component type that its folder has not registered yet; it accepts the fields content
// gives it and does nothing.
class PendingComponent : public rt::Component {};

// A string counts as a resource path only if it begins with one of these, slash included. Other
// strings in a scene or prefab, such as names and labels, pass unchecked, so a new resource folder
// needs an entry here.
const char* const kResourceFolders[] = {"models/", "materials/", "anims/", "sounds/", "prefabs/", "scenes/"};

// Gives loader names without the extension, "prefabs/Money" for Money.json. Subfolders are not
// entered, and a missing folder gives an empty list rather than an error. The sort matters because
// directory order is unspecified and would otherwise change the order of the report.
std::vector<std::string> resources_in(const rt::Resources& res, const std::string& folder) {
    std::vector<std::string> out;
    const auto dir = res.root() / folder;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return out;
    for (auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            out.push_back(folder + "/" + entry.path().stem().string());
    std::sort(out.begin(), out.end());
    return out;
}

// Resource paths written anywhere in a scene or prefab must name a file under the content folder.
void check_paths(rt::World& world, const json& j, const std::string& file, const std::string& path,
                 const ContentCheckOptions& options, BreachList& breaches) {
    // The path grows with the recursion and says where a string sits: the third element of a
    // top-level "items" array is "/items/2". Only values are tested, not keys.
    if (j.is_object()) {
        for (auto& [k, v] : j.items()) check_paths(world, v, file, path + "/" + k, options, breaches);
    } else if (j.is_array()) {
        for (std::size_t i = 0; i < j.size(); ++i)
            check_paths(world, j[i], file, path + "/" + std::to_string(i), options, breaches);
    } else if (j.is_string()) {
        const std::string s = j.get<std::string>();
        for (const char* folder : kResourceFolders) {
            if (s.rfind(folder, 0) != 0) continue;
            // The form of the path is judged before the disk is asked, so a path that is not
            // allowed gets that message alone.
            if (auto problem = rt::resource_path_problem(s); !problem.empty()) {
                breaches.add(file, path, "the resource path \"" + s + "\" is not allowed: " + problem);
            } else if (!world.resources().exists(s)) {
                // With allow_pending, a missing animation or sound is let through, while a missing
                // model, material, prefab or scene is still a breach.
                const bool foreign = s.rfind("anims/", 0) == 0 || s.rfind("sounds/", 0) == 0;
                if (!(foreign && options.allow_pending))
                    breaches.add(file, path,
                                 "no resource \"" + s + "\" (looked for " +
                                     world.resources().file_of(s).string() + ")");
            }
        }
    }
}

// Merges the fields of all objects that share a type, at any depth: one "A" with x and another
// with y give A: {x, y}. The temporary registration later needs that union, because one set of
// fields must serve each use of the type.
void collect_types(const json& j, std::map<std::string, std::set<std::string>>& types) {
    if (j.is_object()) {
        if (j.contains("type") && j["type"].is_string()) {
            auto& fields = types[j["type"].get<std::string>()];
            for (auto& [k, v] : j.items())
                if (k != "type") fields.insert(k);
        }
        for (auto& [k, v] : j.items()) collect_types(v, types);
    } else if (j.is_array()) {
        for (auto& v : j) collect_types(v, types);
    }
}

void check_model(const json& doc, const std::string& file, BreachList& breaches) {
    // Returns at once, since the loop below relies on "parts" being an array.
    if (!doc.is_object() || !doc.contains("parts") || !doc["parts"].is_array() || doc["parts"].empty()) {
        breaches.add(file, "", "a model needs a non-empty \"parts\" array");
        return;
    }
    for (std::size_t i = 0; i < doc["parts"].size(); ++i) {
        const json& p = doc["parts"][i];
        const std::string at = "/parts/" + std::to_string(i);
        static const std::set<std::string> shapes{"box", "cylinder", "sphere", "capsule"};
        // The order of the tests matters: the shape is read as a string only after the part is
        // known to be an object and the value a string. Otherwise a malformed part would throw
        // instead of being reported.
        if (!p.is_object() || !p.contains("shape") || !p["shape"].is_string() ||
            !shapes.count(p["shape"].get<std::string>()))
            breaches.add(file, at + "/shape", "expected one of box, cylinder, sphere, capsule");
        // The slot is optional. The integer test comes before the read, so 1.5 is refused rather
        // than cut to 1.
        if (p.contains("slot") && (!p["slot"].is_number_integer() || p["slot"].get<int>() < 0))
            breaches.add(file, at + "/slot", "expected a material slot index (0 or more)");
    }
}

void check_material(const json& doc, const std::string& file, BreachList& breaches) {
    auto is_colour = [](const json& c) {
        if (!c.is_string()) return false;
        const std::string s = c.get<std::string>();
        // Seven characters are "#" and six digits; nine allow two digits more. With the length
        // settled first, reading s[0] is valid even for an empty string.
        if (s.size() != 7 && s.size() != 9) return false;
        return s[0] == '#' && std::all_of(s.begin() + 1, s.end(), [](char ch) { return std::isxdigit(ch); });
    };
    if (!doc.is_object() || !doc.contains("color") || !is_colour(doc["color"]))
        breaches.add(file, "/color", "a material needs a main colour \"#RRGGBB\"");
    if (doc.is_object() && doc.contains("properties"))
        for (auto& [k, v] : doc["properties"].items())
            if (!is_colour(v)) breaches.add(file, "/properties/" + k, "expected a colour \"#RRGGBB\"");
}

}  // namespace

// An object the view does not know is still reported, with "?" for the file and its quoted name
// for the path.
void BreachList::at(const ContentView& view, const rt::Object& o, const std::string& message) {
    const ObjectView* v = view.find(&o);
    add(v ? v->file : "?", v ? v->path : "'" + o.name + "'", message);
}

std::vector<ContentBreach> find_content_breaches(rt::World& world, const ContentCheckOptions& options) {
    // The stand-ins live only as long as this check (and everything it built, declared after this), so
    // that one check's unknown types do not become known to the next load in the same process.
    struct StandIns {
        // Holds only the types this check registered itself, so the cleanup does not remove one
        // that was there before.
        std::vector<std::string> names;
        ~StandIns() {
            for (auto& n : names) rt::registry().remove(n);
        }
    } stand_ins;
    std::vector<ContentBreach> found;
    BreachList breaches(found);
    rt::Resources& res = world.resources();

    // Files: every one parses, models and materials are well formed, every path they name exists.
    const auto prefabs = resources_in(res, "prefabs");
    std::vector<std::string> scenes;
    try {
        scenes = world.build_scenes();
    } catch (const rt::ContentError& e) {
        breaches.add("", "", e.what());
    }
    // A build list that fails to load also leaves `scenes` empty, so it gives two entries: the
    // load error and this one.
    if (scenes.empty()) breaches.add("scenes/build.json", "/scenes", "the build list names no scene");
    std::map<std::string, std::set<std::string>> types;
    auto parse = [&](const std::string& resource) -> const json* {
        // Null tells the caller to skip the file, its error already noted. A ContentError is
        // recorded with its message alone, while other exceptions get the file's label added.
        try {
            return &res.json(resource);
        } catch (const rt::ContentError& e) {
            breaches.add("", "", e.what());
        } catch (const std::exception& e) {
            breaches.add(rt::Resources::label(resource), "", e.what());
        }
        return nullptr;
    };
    for (auto& m : resources_in(res, "models"))
        if (const json* doc = parse(m)) check_model(*doc, rt::Resources::label(m), breaches);
    for (auto& m : resources_in(res, "materials"))
        if (const json* doc = parse(m)) check_material(*doc, rt::Resources::label(m), breaches);
    // Sounds and animation graphs go through the loaders the game uses, so that a file the game would
    // fail to load (truncated, binary, a bad value) fails here first.
    auto load_with = [&](const std::string& resource, const std::function<void()>& load) {
        try {
            load();
        } catch (const rt::ContentError& e) {
            breaches.add("", "", e.what());
        } catch (const std::exception& e) {
            breaches.add(rt::Resources::label(resource), "", e.what());
        }
    };
    for (auto& r : resources_in(res, "sounds"))
        load_with(r, [&] { world.service<rt::AudioService>().clip(r); });
    for (auto& r : resources_in(res, "anims"))
        load_with(r, [&] { world.service<rt::AnimService>().graph(r); });
    // Scenes are taken from the build list, not from the folder, so a scene file that is not
    // listed is not looked at here.
    std::vector<std::string> loadable;
    for (auto& p : prefabs) loadable.push_back(p);
    for (auto& s : scenes) loadable.push_back("scenes/" + s);
    for (auto& r : loadable)
        if (const json* doc = parse(r)) {
            check_paths(world, *doc, rt::Resources::label(r), "", options, breaches);
            collect_types(*doc, types);
        }

    // Component types: a type nobody registered is loaded as a stand-in so that the rest can be checked.
    for (auto& [type, fields] : types) {
        // Each type comes up once in the map, so an unknown one is reported once however many
        // objects use it. It is registered even after being reported, so that the builds below can
        // go on.
        if (rt::registry().find(type)) continue;
        if (!options.allow_pending)
            breaches.add("", "", "the component type '" + type + "' is not registered");
        auto builder = rt::registry().add<PendingComponent>(type);
        stand_ins.names.push_back(type);
        // Each field seen in the content gets a reader that ignores its value, so the values of an
        // unregistered type are not checked.
        for (auto& f : fields)
            if (f != "enabled" && f != "comment")
                builder.field_fn(f.c_str(), [](PendingComponent&, const json&, rt::LoadContext&) {});
    }

    // Loading: every prefab alone, then every scene of the build list with its contract.
    ContentView view;
    // Owns the built prefabs to the end of the check. `customer` is a plain pointer into them, so
    // emptying this list early would leave it dangling.
    std::vector<std::unique_ptr<rt::Object>> keep;
    rt::Object* customer = nullptr;
    for (auto& p : prefabs) {
        try {
            // A prefab that fails to build is reported and skipped. If that is the customer,
            // `customer` stays null and its own checks do not run.
            keep.push_back(rt::build_prefab(world, p));
            view.add_prefab(world, p, *keep.back());
            if (p == "prefabs/BoyCustomer") customer = keep.back().get();
        } catch (const rt::ContentError& e) {
            breaches.add("", "", e.what());
        }
    }
    // Compares with the files found, not the prefabs built, so a broken file is not also called
    // missing.
    for (const char* required : {"prefabs/BoyCustomer", "prefabs/Money", "prefabs/MiniMoney"})
        if (std::find(prefabs.begin(), prefabs.end(), required) == prefabs.end())
            breaches.add(rt::Resources::label(required), "", "the game loads this prefab; it is missing");
    // Used when there is no built customer or its NavAgent gives no numeric speed; otherwise the
    // prefab's value replaces it. The scene checks below all receive this one speed.
    float speed = 3.0f;
    if (customer) {
        check_customer_prefab(view, *customer, breaches);
        if (auto* agent = view.component(*customer, "NavAgent");
            agent && agent->fields.contains("speed") && agent->fields["speed"].is_number())
            speed = agent->fields["speed"].get<float>();
    }
    check_named_methods(breaches);

    for (auto& s : scenes) {
        const std::string resource = "scenes/" + s;
        // Declared inside the loop so that one scene's objects are freed before the next is built.
        // `scene` holds plain pointers to them and must not outlive this pass.
        std::vector<std::unique_ptr<rt::Object>> roots;
        try {
            roots = rt::build_scene(world, resource);
        } catch (const rt::ContentError& e) {
            breaches.add("", "", e.what());
            continue;
        }
        SceneUnderCheck scene;
        scene.file = rt::Resources::label(resource);
        for (auto& r : roots) scene.roots.push_back(r.get());
        ContentView scene_view;
        scene_view.add_scene(world, res.json(resource), scene.file, scene.roots);
        scene.view = &scene_view;
        scene.allow_pending = options.allow_pending;
        scene.customer_speed = speed;
        scene.world = &world;
        check_scene_contract(scene, breaches);
    }
    // Takes only the content root, not the objects built above, so it runs even when no scene
    // could be built. Its results go straight into the vector that `breaches` also fills.
    for (auto& b : find_layout_breaches(res.root())) found.push_back(std::move(b));
    return found;
}

int check_content(rt::World& world, std::ostream& out) {
    return check_content(world, out, {});
}

// Returns 0 when nothing is wrong and 1 otherwise, whatever the number of problems. An entry
// without a file is printed under "content", as for load errors whose message stands alone.
int check_content(rt::World& world, std::ostream& out, const ContentCheckOptions& options) {
    const auto breaches = find_content_breaches(world, options);
    for (auto& b : breaches)
        out << (b.file.empty() ? "content" : b.file) << (b.path.empty() ? "" : " " + b.path) << ": "
            << b.message << "\n";
    if (breaches.empty()) {
        out << "content check: the scene contract holds\n";
        return 0;
    }
    out << "content check: " << breaches.size() << " problem" << (breaches.size() == 1 ? "" : "s") << "\n";
    return 1;
}

}  // namespace gymfloor
