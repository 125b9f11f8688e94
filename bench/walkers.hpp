// Customers sent walking between places on the gym floor, each to the next place when it arrives: the
// load the walking benchmarks put on the crowd, the bodies and the renderer.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "runtime/core/world.hpp"
#include "runtime/nav/nav_agent.hpp"

namespace bench_support {

// The places of the gate's queue, the changing room and the drink bar, from the scene.
inline std::vector<glm::vec3> floor_waypoints(rt::World& world) {
    std::vector<glm::vec3> out;
    for (const char* name : {"TurnikeTransform", "SoyunmaOdasiTransform", "DrinkTargets"})
        if (rt::Object* c = world.find(name))
            for (auto& child : c->children()) out.push_back(child->position());
    return out;
}

struct Walkers {
    std::vector<rt::Ref<rt::NavAgent>> agents;
    std::vector<glm::vec3> points;
    std::size_t next = 0;
    // Walkers still on the floor with somewhere to go: a station that took one would make a figure lie.
    int walking() const {
        int n = 0;
        for (auto& a : agents) n += a && a->on_surface() && a->has_destination() && !a->is_stopped();
        return n;
    }
    void retarget() {
        for (auto& a : agents)
            if (a && a->reached_destination()) a->set_destination(points[next++ % points.size()]);
    }
};

}  // namespace bench_support
