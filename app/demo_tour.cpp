/*
 * Plays the game by steering the player from one affordable zone to the next and writes a line of
 * progress for each second of scene time. Each pass of the loop first notes a finished purchase,
 * then picks a target if there is none, sets the stick and steps one frame. The run ends when the
 * time is up or no player is found.
 */
#include <algorithm>
#include <cmath>
#include <iomanip>
#include <ostream>
#include <sstream>

#include "app/automation.hpp"
#include "app/headless_runner.hpp"
#include "app/steering.hpp"
#include "player/buy_controller.hpp"
#include "runtime/store/settings_store.hpp"
#include "runtime/ui/ui_service.hpp"

namespace gymfloor {

namespace {

// The cheapest affordable zone that is offered now, the nearest among equals: the tour buys the most.
buyController* pick_zone(rt::World& world, int money, glm::vec3 from) {
    buyController* best = nullptr;
    float best_d = 0;
    for (auto* z : world.find_components<buyController>()) {
        // A zone that costs exactly the money in hand still qualifies. With 100 in hand, zones at
        // 50 and 120 leave only the first; two at 50 are decided by distance.
        if (z->teksefer || z->price > money) continue;
        const float d = glm::distance(z->object().position(), from);
        if (!best || z->price < best->price || (z->price == best->price && d < best_d)) {
            best = z;
            best_d = d;
        }
    }
    return best;
}

}  // namespace

void run_demo_tour(rt::World& world, double seconds, double frame_dt, std::ostream& out) {
    Options options;
    options.fps = 1.0 / frame_dt;
    Automation automation(world, options);
    automation.execute("press StartButton", 0);
    auto& store = world.service<rt::SettingsStore>();
    std::vector<std::string> bought_this_second;
    rt::Ref<buyController> walking_to;
    double next_report = 1.0;
    const double start = world.time().scene_time();
    while (world.time().scene_time() - start < seconds - 1e-9) {
        rt::Object* player = world.find_with_tag("Player");
        if (!player) break;
        // The target is kept until its teksefer turns true, even if a cheaper zone appears
        // meanwhile. A purchase made in the frame that closes a second is seen one pass later and
        // so listed in the next line.
        if (walking_to && walking_to->teksefer) {
            bought_this_second.push_back(walking_to->object().name);
            walking_to = nullptr;
        }
        if (!walking_to) {
            walking_to = pick_zone(world, store.get_int("Money"), player->position());
        }
        // With nothing affordable the stick stays at zero, and the player stands still while time
        // runs on.
        glm::vec2 stick(0);
        if (walking_to) {
            stick = stick_toward(world, player->position(), walking_to->object().position());
        }
        world.service<rt::UiService>().set_stick_override(stick.x, stick.y);
        world.step_frame(frame_dt);
        if (world.time().scene_time() - start + 1e-9 >= next_report) {
            std::ostringstream line;
            line << "t=" << std::lround(next_report) << "s money=" << store.get_int("Money");
            if (!bought_this_second.empty()) {
                line << " bought=";
                for (std::size_t i = 0; i < bought_this_second.size(); ++i)
                    line << (i ? "," : "") << bought_this_second[i];
            }
            out << line.str() << "\n" << std::flush;
            bought_this_second.clear();
            next_report += 1.0;
        }
    }
    world.service<rt::UiService>().clear_stick_override();
}

}  // namespace gymfloor
