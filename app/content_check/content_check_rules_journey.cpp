// The customers' walk on the navigation surface the runtime builds from the scene (the same gathering and
// the same build as the game's): every place a customer is sent to is reachable from the spawn point and
// leads to the exit, no walk to or from a waiting spot crosses another station's arrival volume, and every
// way out crosses the cash desk exactly once.
#include <cmath>

#include "app/content_check/content_check_rules.hpp"
#include "customers/drink_targets.hpp"
#include "customers/exit_reach.hpp"
#include "customers/soyunma_odasi_transform.hpp"
#include "customers/turnike_controller.hpp"
#include "customers/turnike_transform.hpp"
#include "frame/contract.hpp"
#include "player/gym_aletleri.hpp"
#include "runtime/nav/nav_service.hpp"
#include "runtime/nav/nav_surface.hpp"
#include "runtime/physics/collider.hpp"
#include "stations/dolu_controller.hpp"
#include "stations/station_families.hpp"

namespace gymfloor {

namespace {

namespace contract = QelTemplate::contract;

// A customer's capsule touches a volume this far before its centre line enters it.
constexpr float customer_radius = 0.3f;

// Both pointers are set in each entry, because places_of() adds a spot only when the station of
// the same index also has an arrival volume; through_arrivals() and each_way_out() dereference
// them without a test.
struct Spot {
    const rt::Object* spot;
    const rt::Object* arrival;  // its own station's arrival volume
};

// Where customers are sent, read from the registries the game sends them by.
struct JourneyPlaces {
    const rt::Object* spawn = nullptr;
    const rt::Object* turnstile_head = nullptr;  // queue point 0
    std::vector<const rt::Object*> exits;        // the exit points (the contract has one)
    std::vector<const rt::Object*> destinations;
    std::vector<Spot> spots;
    std::vector<std::pair<const rt::Object*, rt::Footprint>> arrivals;
    // Each entry here is in destinations too. They are kept apart because each_way_out() starts
    // walks from these places and from the waiting spots, but not from the turnstile's queue
    // points.
    std::vector<const rt::Object*> drink_places, room_places;
    const rt::Object* cash_desk = nullptr;
    rt::Footprint cash_desk_box;
};

// Appends up to count children of each object carrying T. A parent with fewer children gives what
// it has, and no breach is reported here. When also is given it receives the same pointers, which
// is how a drink place lands in both destinations and drink_places.
template <class T>
void children_of(const CheckedScene& scene, std::size_t count, std::vector<const rt::Object*>& into,
                 std::vector<const rt::Object*>* also = nullptr) {
    for (auto [o, c] : scene.with<T>())
        for (std::size_t i = 0; i < o->child_count() && i < count; ++i) {
            into.push_back(o->child(i));
            if (also) also->push_back(o->child(i));
        }
}

// Where several objects qualify for a single field (spawn, turnstile_head, cash_desk), the last
// one in hierarchy order wins. What is missing leaves a null or an empty list, and Journey then
// skips the part concerned.
JourneyPlaces places_of(const CheckedScene& scene) {
    JourneyPlaces p;
    for (auto [o, t] : scene.with<TurnikeController>())
        if (t->CustomerSpawn) p.spawn = t->CustomerSpawn.get();
    for (auto [o, t] : scene.with<TurnikeTransform>())
        if (o->child_count()) p.turnstile_head = o->child(0);
    for (auto [o, e] : scene.with<ExitReach>()) p.exits.push_back(o);
    children_of<TurnikeTransform>(scene, 3, p.destinations);
    children_of<SoyunmaOdasiTransform>(scene, 4, p.destinations, &p.room_places);
    children_of<DrinkTargets>(scene, 4, p.destinations, &p.drink_places);
    auto gyms = scene.with<GymAletleri>();
    // The index k ties the volume's name to the entry in the gym's station list, and so to its
    // waiting spot. Volumes are recorded before the gym is looked at, so one whose station entry
    // is unset still counts as ground that other stations' walks must keep off.
    for (const StationFamily& f : kStationFamilies)
        for (int k = 0; k < f.size; ++k) {
            const rt::Object* arrival = nullptr;
            for (auto* a : scene.named(f.station_name(k)))
                if (auto fp = trigger_footprint(*a)) {
                    arrival = a;
                    p.arrivals.emplace_back(a, *fp);
                }
            if (gyms.empty()) continue;
            const auto& list = gyms.front().second->stations(f);
            const rt::Object* st = k < static_cast<int>(list.size()) ? list[k].get() : nullptr;
            const rt::Object* spot = st && st->child_count() ? st->child(0) : nullptr;
            if (!spot || !spot->get_component<DoluController>()) continue;
            p.destinations.push_back(spot);
            if (arrival) p.spots.push_back({spot, arrival});
        }
    for (auto* k : scene.named(contract::volumes::Kasa))
        if (auto box = trigger_footprint(*k)) {
            p.cash_desk = k;
            p.cash_desk_box = *box;
        }
    return p;
}

// Counts steps from outside to inside. Sampled as out, in, in, out, in, a path gives 2; one that
// begins inside gives 1 for its start; one that stays outside gives 0.
int entries(const rt::Footprint& box, const std::vector<glm::vec2>& points) {
    int n = 0;
    bool inside = false;
    for (glm::vec2 p : points) {
        const bool now = box.contains(p);
        if (now && !inside) ++n;
        inside = now;
    }
    return n;
}

glm::vec3 at(const rt::Object& o) {
    return o.position();
}

class Journey {
  public:
    Journey(const CheckedScene& scene, BreachList& breaches)
        : scene_(scene), b_(breaches), p_(places_of(scene)) {}

    // reachable() reports the places without a way to the exit; paths() relies on that and passes
    // over an empty path in silence.
    void run() {
        if (!scene_.surface) {
            b_.add(scene_.file(), "/objects",
                   "no navigation surface: the scene's enabled NavWalkable floors leave customers nowhere to "
                   "walk");
            return;
        }
        reachable(*scene_.surface);
        paths(*scene_.surface);
        no_route_skips_the_desk();
    }

  private:
    void reachable(const rt::NavSurface& surface) {
        if (!p_.spawn) return;  // reported with the turnstile
        const glm::vec3 spawn = at(*p_.spawn);
        // Only the horizontal distance counts, so a difference in height alone is no breach once a
        // nearest point is found. A point 0.3 m away in both x and z is about 0.42 m off and
        // passes; 0.6 m in x alone is a breach.
        const auto on = surface.nearest_point(spawn);
        if (!on || glm::length(glm::vec2(on->x - spawn.x, on->z - spawn.z)) > 0.5f)
            b_.at(*p_.spawn, "the customers' spawn point is off the navigation surface");
        for (auto* d : p_.destinations)
            if (!surface.is_reachable(spawn, at(*d), 0.5f))
                b_.at(*d, "customer destination \"" + d->name +
                              "\" is not reachable from the spawn point on the navigation surface");
        for (auto* e : p_.exits) {
            if (!surface.is_reachable(spawn, at(*e), 0.5f))
                b_.at(*e, "the exit point is not reachable from the spawn point");
            for (auto* d : p_.destinations)
                if (!surface.is_reachable(at(*d), at(*e), 0.5f))
                    b_.at(*d, "the exit point is not reachable from \"" + d->name + "\"");
        }
    }

    // Every other station's arrival volume the walk touches.
    void through_arrivals(const rt::Object& own, const std::vector<glm::vec3>& path, const std::string& walk,
                          const rt::Object& blame) {
        const std::vector<glm::vec2> points = path_samples(path);
        for (auto& [arrival, box] : p_.arrivals) {
            if (arrival == &own) continue;
            // The box is widened by the capsule's radius instead of the path: a volume starting at
            // x = 2.0 now starts at 1.7, so a sample at 1.8 touches it. The break below keeps it
            // to one breach for each volume and walk, and an empty path has no samples to report.
            const rt::Footprint touched = box.grown(customer_radius);
            for (glm::vec2 p : points)
                if (touched.contains(p)) {
                    b_.at(blame,
                          "the path " + walk + " crosses arrival volume \"" + arrival->name +
                              "\" (no path to or from a waiting spot may cross another station's arrival "
                              "volume)");
                    break;
                }
        }
    }

    void paths(const rt::NavSurface& surface) {
        for (auto* exit : p_.exits) {
            for (const auto& s : p_.spots) {
                if (p_.turnstile_head)
                    through_arrivals(
                        *s.arrival, surface.find_path(at(*p_.turnstile_head), at(*s.spot)),
                        "from the turnstile to \"" + s.spot->name + "\" of \"" + s.arrival->name + "\"",
                        *s.spot);
                through_arrivals(*s.arrival, surface.find_path(at(*s.spot), at(*exit)),
                                 "from \"" + s.spot->name + "\" of \"" + s.arrival->name + "\" to the exit",
                                 *s.spot);
            }
            if (!p_.cash_desk) continue;
            each_way_out([&](const rt::Object& from, const std::string& what) {
                const auto path = surface.find_path(at(from), at(*exit));
                if (path.empty()) return;  // reachability is reported on its own
                // The box is not widened here, so the centre line itself must pass through the
                // desk. A count of 0 means the path went round it, 2 that it left and came back.
                const int n = entries(p_.cash_desk_box, path_samples(path));
                if (n != 1)
                    b_.at(from, "the path from " + what + " to the exit enters the cash desk \"" +
                                    p_.cash_desk->name + "\" " + std::to_string(n) +
                                    " times (every way out must cross it exactly once)");
            });
        }
    }

    // With the cash desk's volume made solid, the exit must be out of reach from every place a customer
    // leaves from, so that no route at all skips the desk.
    void no_route_skips_the_desk() {
        if (p_.exits.empty() || !p_.cash_desk) return;
        const auto* box = p_.cash_desk->get_component<rt::BoxCollider>();
        if (!box) return;
        // A copy, so the scene's own geometry stays without the extra obstacle for rules that run
        // later.
        rt::NavGeometry blocked = scene_.geometry;
        blocked.add_obstacle_box(p_.cash_desk->local_to_world(), box->center(), box->size());
        std::unique_ptr<rt::NavSurface> surface;
        try {
            // Uses the settings of the world's navigation service, so that the solid desk is the
            // difference being tested.
            surface = rt::NavSurface::build(blocked, scene_.world().service<rt::NavService>().settings());
        } catch (const rt::NavBuildError&) {
            return;  // the surface as built is reported on its own
        }
        if (!surface) return;
        for (auto* exit : p_.exits)
            each_way_out([&](const rt::Object& from, const std::string& what) {
                // Here being reachable is the breach. paths() looks only at the one path
                // find_path() returns, while this finds out whether another way round the desk
                // exists at all.
                if (surface->is_reachable(at(from), at(*exit), 0.5f))
                    b_.at(from, "a way from " + what + " to the exit skips the cash desk \"" +
                                    p_.cash_desk->name +
                                    "\" (every way out must cross it; a barrier may be missing)");
            });
    }

    template <class F>
    void each_way_out(F&& fn) {
        for (const auto& s : p_.spots) fn(*s.spot, "waiting spot of \"" + s.arrival->name + "\"");
        for (auto* d : p_.drink_places) fn(*d, "drink-bar place \"" + d->name + "\"");
        for (auto* r : p_.room_places) fn(*r, "changing-room place \"" + r->name + "\"");
    }

    const CheckedScene& scene_;
    BreachList& b_;
    // Holds plain pointers into the scene's objects, gathered once in the constructor, so the
    // scene must outlive the Journey and keep its hierarchy unchanged meanwhile.
    JourneyPlaces p_;
};

}  // namespace

void check_customer_journey(const CheckedScene& scene, BreachList& breaches) {
    Journey(scene, breaches).run();
}

}  // namespace gymfloor
