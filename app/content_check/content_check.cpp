/*
 * Loads the game's resource files, prefabs and build-list scenes through the runtime's own loaders
 * and turns what goes wrong into breach records. Prefabs are built before scenes because the
 * customer prefab's walking speed is handed to each checked scene. Failures are caught one load at
 * a time, so a bad file does not stop the rest from being examined. The breach list carries a
 * current rule name and origin record, which must be set before the checks that report under them.
 * The printing entry point turns the collected list into text and an exit status.
 */
#include "app/content_check/content_check.hpp"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/content_check/content_check_rules.hpp"
#include "frame/contract.hpp"
#include "runtime/anim/anim_service.hpp"
#include "runtime/audio/audio_service.hpp"
#include "runtime/content/loader.hpp"
#include "runtime/content/resources.hpp"
#include "runtime/fx/material.hpp"
#include "runtime/fx/model.hpp"
#include "runtime/nav/nav_agent.hpp"
#include "runtime/nav/nav_scene.hpp"
#include "runtime/nav/nav_service.hpp"
#include "runtime/nav/nav_surface.hpp"
#include "runtime/reflect/values.hpp"

namespace gymfloor {

namespace {

namespace contract = QelTemplate::contract;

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

// Runs one load; a content error is a breach (its message names the file and the place).
bool loads(BreachList& breaches, const std::string& resource, const std::function<void()>& load) {
    try {
        load();
        return true;
    } catch (const rt::ContentError& e) {
        // An empty path means the problem concerns the whole document, which is written as "/".
        breaches.add(e.file, e.path.empty() ? "/" : e.path, e.problem);
    } catch (const std::exception& e) {
        breaches.add(rt::Resources::label(resource), "", e.what());
    }
    return false;
}

}  // namespace

std::vector<ContentBreach> find_content_breaches(rt::World& world) {
    std::vector<ContentBreach> found;
    BreachList breaches(found);
    rt::Resources& res = world.resources();

    // Every resource file goes through the loader the game uses for it, so that a file the game would fail
    // to load (truncated, binary, a bad value) fails here first, even where no scene uses it yet.
    breaches.set_rule("resources");
    for (auto& r : resources_in(res, "models"))
        loads(breaches, r, [&] { world.service<rt::ModelLibrary>().load(r); });
    for (auto& r : resources_in(res, "materials"))
        loads(breaches, r, [&] { world.service<rt::MaterialLibrary>().load(r); });
    for (auto& r : resources_in(res, "sounds"))
        loads(breaches, r, [&] { world.service<rt::AudioService>().clip(r); });
    for (auto& r : resources_in(res, "anims"))
        loads(breaches, r, [&] { world.service<rt::AnimService>().graph(r); });

    // Every prefab alone, as the game instantiates them.
    breaches.set_rule("loading");
    const auto prefabs = resources_in(res, "prefabs");
    for (std::string_view required :
         {contract::resources::BoyCustomer, contract::resources::Money, contract::resources::MiniMoney})
        if (std::find(prefabs.begin(), prefabs.end(), required) == prefabs.end())
            breaches.add(rt::Resources::label(required), "", "the game loads this prefab; it is missing");
    rt::ContentOrigins prefab_origins;
    breaches.set_origins(&prefab_origins);
    // Owns the built prefabs until the function returns. The customer pointer refers to one of
    // them and survives growth of the vector, which moves the owning pointers but not the objects.
    std::vector<std::unique_ptr<rt::Object>> keep;
    rt::Object* customer = nullptr;
    for (auto& p : prefabs)
        loads(breaches, p, [&] {
            keep.push_back(rt::build_prefab(world, p, &prefab_origins));
            if (p == contract::resources::BoyCustomer) customer = keep.back().get();
        });
    // Stays in force when the customer prefab did not load or carries no NavAgent.
    float speed = 3.0f;
    if (customer) {
        breaches.set_rule("customer");
        check_customer_prefab(*customer, breaches);
        if (auto* agent = customer->get_component<rt::NavAgent>()) speed = agent->speed;
    }
    breaches.set_rule("methods");
    check_named_methods(breaches);

    // Every scene of the build list, as the game loads it, through every rule.
    breaches.set_rule("loading");
    std::vector<std::string> scenes;
    loads(breaches, "scenes/build", [&] { scenes = world.build_scenes(); });
    if (scenes.empty()) breaches.add("scenes/build.json", "/scenes", "the build list names no scene");
    for (auto& s : scenes) {
        const std::string resource = "scenes/" + s;
        rt::ContentOrigins origins;
        std::vector<std::unique_ptr<rt::Object>> roots;
        // Set again for each scene, because the previous pass left the name of its last scene rule
        // here.
        breaches.set_rule("loading");
        if (!loads(breaches, resource, [&] { roots = rt::build_scene(world, resource, &origins); })) continue;
        // Two views of the same roots: the checked scene takes mutable pointers, the geometry
        // gathering takes const ones. Ownership stays with roots, so both views are good only
        // within this pass of the loop.
        std::vector<rt::Object*> plain;
        std::vector<const rt::Object*> read_only;
        for (auto& r : roots) {
            plain.push_back(r.get());
            read_only.push_back(r.get());
        }
        CheckedScene scene(world, rt::Resources::label(resource), std::move(plain), origins);
        scene.customer_speed = speed;
        // The surface as the game builds it when the scene has loaded.
        scene.geometry = rt::gather_nav_geometry(read_only);
        // Declared outside the try so that it outlives the rules, which see it through
        // scene.surface. A failed build is reported and leaves the pointer null, yet the rules
        // still run, so a rule must allow for a scene without a surface.
        std::unique_ptr<rt::NavSurface> surface;
        try {
            surface = rt::NavSurface::build(scene.geometry, world.service<rt::NavService>().settings());
        } catch (const rt::NavBuildError& e) {
            breaches.add(scene.file(), "/objects",
                         std::string("the navigation surface cannot be built: ") + e.what());
        }
        scene.surface = surface.get();
        breaches.set_origins(&origins);
        for (const SceneRule& rule : scene_rules()) {
            breaches.set_rule(rule.name);
            rule.check(scene, breaches);
        }
        // The origins record ends with this pass of the loop, so the list must not keep pointing
        // at it.
        breaches.set_origins(nullptr);
    }
    return found;
}

int check_content(rt::World& world, std::ostream& out) {
    const auto breaches = find_content_breaches(world);
    // An empty build list, for example, prints as "scenes/build.json /scenes: the build list names
    // no scene [loading]". An empty file becomes "content", and an empty path drops out together
    // with its space.
    for (auto& b : breaches)
        out << (b.file.empty() ? "content" : b.file) << (b.path.empty() ? "" : " " + b.path) << ": "
            << b.message << " [" << b.rule << "]\n";
    if (breaches.empty()) {
        out << "content check: the scene contract holds\n";
        return 0;
    }
    out << "content check: " << breaches.size() << " problem" << (breaches.size() == 1 ? "" : "s") << "\n";
    return 1;
}

}  // namespace gymfloor
