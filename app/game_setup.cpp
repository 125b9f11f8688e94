/*
 * Builds a world ready to play and picks the mode to run it in. Headers probed with __has_include
 * define GF_HAS_ macros, and those macros decide which types get registered and which modes
 * run_game can offer. make_world prepares a seeded world with no store or scene, and start_game
 * adds both on top of it. A mode that was not built in ends with a message and status 1.
 */
#include "app/game_setup.hpp"

#include <iostream>

#include "app/headless_runner.hpp"
#include "frame/frame_registration.hpp"
#include "runtime/store/settings_store.hpp"
#if __has_include("app/content_check.hpp")
#include "app/content_check.hpp"
#define GF_HAS_CONTENT_CHECK 1
#endif
#if __has_include("app/window_app.hpp")
#include "app/window_app.hpp"
#define GF_HAS_WINDOW 1
#endif
#include "runtime/content/resources.hpp"
#include "runtime/reflect/registry.hpp"

// Each folder exports one register function; a folder not built yet is simply absent.
#if __has_include("runtime/store/store_registration.hpp")
#include "runtime/store/store_registration.hpp"
#define GF_HAS_STORE_TYPES 1
#endif
#if __has_include("runtime/physics/physics_registration.hpp")
#include "runtime/physics/physics_registration.hpp"
#define GF_HAS_PHYSICS_TYPES 1
#endif
#if __has_include("runtime/nav/nav_registration.hpp")
#include "runtime/nav/nav_registration.hpp"
#define GF_HAS_NAV_TYPES 1
#endif
#if __has_include("runtime/anim/anim_registration.hpp")
#include "runtime/anim/anim_registration.hpp"
#define GF_HAS_ANIM_TYPES 1
#endif
#if __has_include("runtime/tween/tween_registration.hpp")
#include "runtime/tween/tween_registration.hpp"
#define GF_HAS_TWEEN_TYPES 1
#endif
#if __has_include("runtime/ui/ui_registration.hpp")
#include "runtime/ui/ui_registration.hpp"
#define GF_HAS_UI_TYPES 1
#endif
#if __has_include("runtime/fx/fx_registration.hpp")
#include "runtime/fx/fx_registration.hpp"
#define GF_HAS_FX_TYPES 1
#endif
#if __has_include("runtime/audio/audio_registration.hpp")
#include "runtime/audio/audio_registration.hpp"
#define GF_HAS_AUDIO_TYPES 1
#endif
#if __has_include("runtime/render/render_registration.hpp")
#include "runtime/render/render_registration.hpp"
#define GF_HAS_RENDER_TYPES 1
#endif
#if __has_include("player/player_registration.hpp")
#include "player/player_registration.hpp"
#define GF_HAS_PLAYER_TYPES 1
#endif
#if __has_include("customers/customers_registration.hpp")
#include "customers/customers_registration.hpp"
#define GF_HAS_CUSTOMERS_TYPES 1
#endif
#if __has_include("stations/stations_registration.hpp")
#include "stations/stations_registration.hpp"
#define GF_HAS_STATIONS_TYPES 1
#endif

namespace gymfloor {

// Fills the one registry that rt::registry() returns. A folder takes part only when its
// registration header was found at compile time, so adding one needs both the probe above and a
// guarded call here. The frame types have no guard and must be present in every build.
void register_all_types() {
    auto& reg = rt::registry();
#ifdef GF_HAS_STORE_TYPES
    rt::register_store_types(reg);
#endif
#ifdef GF_HAS_PHYSICS_TYPES
    rt::register_physics_types(reg);
#endif
#ifdef GF_HAS_NAV_TYPES
    rt::register_nav_types(reg);
#endif
#ifdef GF_HAS_ANIM_TYPES
    rt::register_anim_types(reg);
#endif
#ifdef GF_HAS_TWEEN_TYPES
    rt::register_tween_types(reg);
#endif
#ifdef GF_HAS_UI_TYPES
    rt::register_ui_types(reg);
#endif
#ifdef GF_HAS_FX_TYPES
    rt::register_fx_types(reg);
#endif
#ifdef GF_HAS_AUDIO_TYPES
    rt::register_audio_types(reg);
#endif
#ifdef GF_HAS_RENDER_TYPES
    rt::register_render_types(reg);
#endif
    QelTemplate::register_frame_types(reg);
#ifdef GF_HAS_PLAYER_TYPES
    register_player_types(reg);
#endif
#ifdef GF_HAS_CUSTOMERS_TYPES
    register_customers_types(reg);
#endif
#ifdef GF_HAS_STATIONS_TYPES
    register_stations_types(reg);
#endif
}

// Types are registered before the world is created, so they are known by the time a scene is
// loaded into it.
std::unique_ptr<rt::World> make_world(const Options& options) {
    register_all_types();
    auto world = std::make_unique<rt::World>();
    // An empty content_dir leaves the resource root as the world set it.
    if (!options.content_dir.empty()) world->resources().set_root(options.content_dir);
    world->random().reseed(options.seed);
    // Warnings and errors go to standard error as they are logged; Info entries are not printed.
    world->log().sink = [](const rt::LogEntry& e) {
        if (e.level != rt::LogLevel::Info) std::cerr << e.text << "\n";
    };
    return world;
}

// Works in two stages, store first and then scene, and either one failing fills `error` and
// returns null, which also destroys the half-built world. Store failures carry the prefix "store:
// " to tell them from scene failures.
std::unique_ptr<rt::World> start_game(const Options& options, std::string& error) {
    auto world = make_world(options);
    try {
        const auto path = options.store_path.empty() ? rt::default_store_path() : std::filesystem::path(options.store_path);
        // A note is not a failure: it is printed and the start goes on. Only an exception stops
        // it.
        const std::string note = world->service<rt::SettingsStore>().open(path);
        if (!note.empty()) std::cerr << "gymfloor: " << note << "\n";
    } catch (const std::exception& e) {
        error = std::string("store: ") + e.what();
        return nullptr;
    }
    // The scene is loaded after the store is open, so anything that looks up a saved value while
    // loading finds the store in place.
    try {
        world->load_scene(0);
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
    return world;
}

int run_game(const Options& options) {
    if (options.check_content) {
#ifdef GF_HAS_CONTENT_CHECK
        // Uses make_world, not start_game, so the check does not open the player's store here.
        auto world = make_world(options);
        return check_content(*world, std::cout);
#else
        std::cerr << "gymfloor: the content check is not built\n";
        return 1;
#endif
    }
    if (options.headless) return run_headless(options);
#ifdef GF_HAS_WINDOW
    return run_window(options);
#else
    std::cerr << "gymfloor: this build has no window; run with --headless\n";
    return 1;
#endif
}

}  // namespace gymfloor
