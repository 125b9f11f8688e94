#include "app/game_setup.hpp"

#include <iostream>

#include "frame/frame_registration.hpp"
#include "runtime/content/resources.hpp"
#include "runtime/reflect/registry.hpp"

namespace gymfloor {

void register_all_types() {
    auto& reg = rt::registry();
    QelTemplate::register_frame_types(reg);
}

std::unique_ptr<rt::World> make_world(const Options& options) {
    register_all_types();
    auto world = std::make_unique<rt::World>();
    if (!options.content_dir.empty()) world->resources().set_root(options.content_dir);
    world->random().reseed(options.seed);
    return world;
}

int run_game(const Options& options) {
    auto world = make_world(options);
    world->log().sink = [](const rt::LogEntry& e) {
        if (e.level != rt::LogLevel::Info) std::cerr << e.text << "\n";
    };
    try {
        world->load_scene(0);
    } catch (const std::exception& e) {
        std::cerr << "gymfloor: " << e.what() << "\n";
        return 1;
    }
    const double dt = 1.0 / options.fps;
    world->run_for(options.seconds, dt);
    return world->log().error_count() == 0 ? 0 : 1;
}

}  // namespace gymfloor
