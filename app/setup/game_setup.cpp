#include "app/setup/game_setup.hpp"

#include <cstdlib>
#include <iostream>

#include "customers/customers_registration.hpp"
#include "frame/frame_registration.hpp"
#include "player/player_registration.hpp"
#include "runtime/anim/anim_registration.hpp"
#include "runtime/audio/audio_registration.hpp"
#include "runtime/content/resources.hpp"
#include "runtime/fx/fx_registration.hpp"
#include "runtime/nav/nav_registration.hpp"
#include "runtime/physics/physics_registration.hpp"
#include "runtime/reflect/registry.hpp"
#include "runtime/render/render_registration.hpp"
#include "runtime/store/settings_store.hpp"
#include "runtime/store/store_registration.hpp"
#include "runtime/tween/tween_registration.hpp"
#include "runtime/ui/ui_registration.hpp"
#include "stations/stations_registration.hpp"

namespace gymfloor {

void register_all_types() {
    auto& reg = rt::registry();
    // Runtime first: the game's types inherit from some of them (graphics, renderers).
    rt::register_store_types(reg);
    rt::register_physics_types(reg);
    rt::register_nav_types(reg);
    rt::register_anim_types(reg);
    rt::register_tween_types(reg);
    rt::register_ui_types(reg);
    rt::register_fx_types(reg);
    rt::register_audio_types(reg);
    rt::register_render_types(reg);
    QelTemplate::register_frame_types(reg);
    register_player_types(reg);
    register_customers_types(reg);
    register_stations_types(reg);
}

std::unique_ptr<rt::World> make_world(const Options& options) {
    register_all_types();
    auto world = std::make_unique<rt::World>();
    if (!options.content_dir.empty()) world->resources().set_root(options.content_dir);
    world->random().reseed(options.seed);
    world->log().sink = [](const rt::LogEntry& e) {
        if (e.level != rt::LogLevel::Info) std::cerr << e.text << "\n";
    };
    return world;
}

std::unique_ptr<rt::World> start_game(const Options& options, std::string& error,
                                      std::vector<std::pair<std::string, int>>* store_before_scene,
                                      const BeforeScene& before_scene) {
    auto world = make_world(options);
    std::error_code ec;
    if (!std::filesystem::is_directory(world->resources().root(), ec)) {
        error = "--content: no content folder at '" + world->resources().root().string() + "'";
        return nullptr;
    }
    // A folder of something else: say so instead of failing on the first scene it lacks.
    if (!world->resources().exists("scenes/build")) {
        error = "--content: '" + world->resources().root().string() +
                "' is not a content folder (it has no scenes/build.json)";
        return nullptr;
    }
    // The autoplayer plays a fresh game in memory unless told which store to play, so that a demo never
    // spends a player's savings.
    const bool in_memory = options.autoplay && options.store_path.empty();
    if (!in_memory) {
        try {
            // A file moved aside is reported once, through the log. Only the game's own folder is made
            // as needed; a path the player names must lie in a folder that exists.
            if (options.store_path.empty())
                world->service<rt::SettingsStore>().open(rt::default_store_path(), rt::StoreLocation::Own);
            else
                world->service<rt::SettingsStore>().open(options.store_path, rt::StoreLocation::Chosen);
        } catch (const std::exception& e) {
            // The store's own message names it and the file; the way out is another file.
            error = std::string(e.what()) + "; choose another file with --store PATH";
            return nullptr;
        }
    }
    if (store_before_scene) *store_before_scene = world->service<rt::SettingsStore>().keys();
    if (before_scene) before_scene(*world);
    try {
        world->load_scene(0);
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
    // The parsed files have done their work: the scene is built, and the services keep what they made of
    // them. Holding the scene's whole document for a reload costs a megabyte for the game's lifetime; a
    // prefab instanced later is read again once and kept from then on.
    world->resources().clear_cache();
    return world;
}

std::unique_ptr<rt::World> start_game_or_report(const Options& options,
                                                std::vector<std::pair<std::string, int>>* store_before_scene,
                                                const BeforeScene& before_scene) {
    std::string error;
    auto world = start_game(options, error, store_before_scene, before_scene);
    if (!world) std::cerr << "gymfloor: " << error << "\n";
    return world;
}

bool display_present() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

}  // namespace gymfloor
