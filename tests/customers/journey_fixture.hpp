// The real gym with customers: helpers to find them through the lines and the roster, and to step the
// game until something happens.
#pragma once

#include <functional>
#include <vector>

#include "customers/active_boy_controller.hpp"
#include "customers/customer_bar.hpp"
#include "customers/customer_roster.hpp"
#include "customers/drink_targets.hpp"
#include "customers/soyunma_odasi_transform.hpp"
#include "customers/turnike_controller.hpp"
#include "runtime/nav/nav_agent.hpp"
#include "runtime/ui/progress_bar.hpp"
#include "tests/player/gym_fixture.hpp"

namespace journey_tests {

using player_tests::Stored;

class JourneyTest : public player_tests::GymTest {
  protected:
    TurnikeController& turnstile() { return *TurnikeController::instance; }
    SoyunmaOdasiTransform& room() { return *SoyunmaOdasiTransform::instance; }
    DrinkTargets& drink_bar() { return *DrinkTargets::instance; }
    std::vector<ActiveBoyController*> walkers() {
        std::vector<ActiveBoyController*> out;
        for (auto& w : world->service<CustomerRoster>().walkers()) out.push_back(w.get());
        return out;
    }
    double now() { return world->time().scene_time(); }
    static float bar(const rt::Object& walker) {
        const rt::ProgressBar* b = customer_bar(walker);
        return b ? b->value() : -1.0f;
    }
    static void set_bar(const rt::Object& walker, float v) { customer_bar(walker)->set_value(v); }
    static bool bar_shown(const rt::Object& walker) {
        const rt::Object* h = bar_holder(walker);
        return h && h->active_in_hierarchy();
    }
    static glm::vec3 destination(const rt::Object& walker) {
        return walker.get_component<rt::NavAgent>()->destination();
    }
    static bool has_destination(const rt::Object& walker) {
        return walker.get_component<rt::NavAgent>()->has_destination();
    }
    // The surface point under a named object (destinations are snapped onto the surface).
    glm::vec3 point(const std::string& name) {
        const glm::vec3 p = world->find(name)->position();
        return {p.x, destination_height(), p.z};
    }
    float destination_height() { return 0.1f; }
    static float flat_distance(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

    // Steps one frame at a time until `done` holds; returns the game seconds it took, or -1 after `limit`.
    double run_until(const std::function<bool()>& done, double limit) {
        const double from = now();
        while (now() - from < limit) {
            if (done()) return now() - from;
            cmd("frames 1");
        }
        return done() ? now() - from : -1.0;
    }
};

}  // namespace journey_tests
