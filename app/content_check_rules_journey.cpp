/*
 * Tests the customers' walks by geometry. Routes found on the navigation surface become closely
 * spaced floor points, height dropped, which are compared with the footprints of the arrival
 * volumes and the cash desk. The first check judges the one path found for each walk, while the
 * second needs a surface where the desk is already solid and asks only whether the exit can be
 * reached. Breaches go out through the fail callback.
 */
#include "app/content_check_rules_journey.hpp"

#include <cmath>

#include "runtime/core/object.hpp"
#include "runtime/nav/nav_surface.hpp"

namespace gymfloor {

namespace {

// Must stay well below customer_radius, or a walk could step over a volume between two points
// unseen.
constexpr float sample_step = 0.05f;

// Points along a path's corners, every few centimetres.
std::vector<glm::vec2> samples(const std::vector<glm::vec3>& path) {
    std::vector<glm::vec2> out;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        const glm::vec2 a(path[i].x, path[i].z), b(path[i + 1].x, path[i + 1].z);
        // Rounding up keeps gaps within the step: a leg of 0.12 gives 3 points, 0.04 apart. The
        // minimum of 1 makes a zero-length leg still give its start.
        const int n = std::max(1, static_cast<int>(std::ceil(glm::length(b - a) / sample_step)));
        for (int s = 0; s < n; ++s) out.push_back(a + (b - a) * (static_cast<float>(s) / n));
    }
    // Each leg omits its end because the next one starts there, so the last corner is added here.
    // An empty path gives no points.
    if (!path.empty()) out.emplace_back(path.back().x, path.back().z);
    return out;
}

bool touches(const Footprint& box, glm::vec2 p) {
    return box.contains(p, -customer_radius);
}

// Counts changes from outside to inside, so in, out and in again gives 2. A walk that starts
// inside counts as one entry.
int entries(const Footprint& box, const std::vector<glm::vec2>& points) {
    int n = 0;
    bool inside = false;
    for (glm::vec2 p : points) {
        const bool now = box.contains(p);
        if (now && !inside) ++n;
        inside = now;
    }
    return n;
}

// Every other station's arrival volume the walk touches.
void through_arrivals(const JourneyPlaces& places, const rt::Object& own, const std::vector<glm::vec3>& path,
                      const std::string& walk, const rt::Object& blame, const JourneyFail& fail) {
    const std::vector<glm::vec2> points = samples(path);
    for (auto& [arrival, box] : places.arrivals) {
        if (arrival == &own) continue;
        for (glm::vec2 p : points)
            if (touches(box, p)) {
                fail(blame, "the path " + walk + " crosses arrival volume \"" + arrival->name +
                                "\" (no path to or from a waiting spot may cross another station's arrival "
                                "volume)");
                break;
            }
    }
}

glm::vec3 at(const rt::Object& o) {
    return o.position();
}

}  // namespace

void check_journey_paths(const rt::NavSurface& surface, const JourneyPlaces& places,
                         const JourneyFail& fail) {
    if (!places.exit) return;
    for (const auto& s : places.spots) {
        if (places.turnstile_head) {
            // An empty path has no samples, so an unreachable spot causes no crossing breach here.
            const auto in = surface.find_path(at(*places.turnstile_head), at(*s.spot));
            through_arrivals(places, *s.arrival, in,
                             "from the turnstile to \"" + s.spot->name + "\" of \"" + s.arrival->name + "\"",
                             *s.spot, fail);
        }
        const auto out = surface.find_path(at(*s.spot), at(*places.exit));
        through_arrivals(places, *s.arrival, out,
                         "from \"" + s.spot->name + "\" of \"" + s.arrival->name + "\" to the exit", *s.spot,
                         fail);
    }
    if (!places.cash_desk) return;
    auto pays_once = [&](const rt::Object& from, const std::string& what) {
        const auto path = surface.find_path(at(from), at(*places.exit));
        if (path.empty()) return;  // reachability is reported on its own
        const int n = entries(places.cash_desk_box, samples(path));
        // 0 means the path goes round the desk and 2 or more that it comes back into it; both are
        // breaches.
        if (n != 1)
            fail(from, "the path from " + what + " to the exit enters the cash desk \"" +
                           places.cash_desk->name + "\" " + std::to_string(n) +
                           " times (every way out must cross it exactly once)");
    };
    for (const auto& s : places.spots) pays_once(*s.spot, "waiting spot of \"" + s.arrival->name + "\"");
    for (auto* p : places.drink_places) pays_once(*p, "drink-bar place \"" + p->name + "\"");
    for (auto* p : places.room_places) pays_once(*p, "changing-room place \"" + p->name + "\"");
}

void check_no_route_skips_the_desk(const rt::NavSurface& blocked, const JourneyPlaces& places,
                                   const JourneyFail& fail) {
    if (!places.exit || !places.cash_desk) return;
    auto sealed = [&](const rt::Object& from, const std::string& what) {
        if (blocked.is_reachable(at(from), at(*places.exit), 0.5f))
            fail(from, "a way from " + what + " to the exit skips the cash desk \"" + places.cash_desk->name +
                           "\" (every way out must cross it; a barrier may be missing)");
    };
    for (const auto& s : places.spots) sealed(*s.spot, "waiting spot of \"" + s.arrival->name + "\"");
    for (auto* p : places.drink_places) sealed(*p, "drink-bar place \"" + p->name + "\"");
    for (auto* p : places.room_places) sealed(*p, "changing-room place \"" + p->name + "\"");
}

}  // namespace gymfloor
