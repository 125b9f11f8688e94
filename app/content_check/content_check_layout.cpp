/*
 * Replays the gym through a fixed series of purchase states and tests, on a navigation surface
 * shaped for the avatar, whether the floor works for someone walking it. Scene objects are looked
 * up once, then each state switches stations and zones on or off, the surface is refreshed, and
 * reachability, walks between places and tutorial approaches are tested against it. That order
 * matters: the place list, the offered zones and the surface all describe the state applied last.
 * Drawn squares are compared with trigger volumes once, before any state is applied. Breaches
 * gather in the caller's list, with repeats filtered by object and kind of fault.
 */
#include "app/content_check/content_check_layout.hpp"

#include "app/content_check/content_check_scene.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "customers/kapatici.hpp"
#include "customers/turnike_controller.hpp"
#include "customers/tutorial_manager.hpp"
#include "customers/tutorial_zone.hpp"
#include "frame/contract.hpp"
#include "player/biriken_para_script.hpp"
#include "player/buy_controller.hpp"
#include "player/buy_gym_alet_controller.hpp"
#include "player/gym_aletleri.hpp"
#include "player/player_controller.hpp"
#include "runtime/content/resources.hpp"
#include "runtime/fx/mesh_renderer.hpp"
#include "runtime/nav/nav_scene.hpp"
#include "runtime/nav/nav_service.hpp"
#include "runtime/nav/nav_surface.hpp"
#include "runtime/physics/collider.hpp"
#include "stations/station_families.hpp"

namespace gymfloor {

namespace {

namespace contract = QelTemplate::contract;

// The last stretch before a tutorial target that a player walking straight at its arrow covers (m).
constexpr float approach_length = 2.0f;

using Objects = std::vector<rt::Ref<rt::Object>>;

// A purchase state: what is bought. Counts by station family in table order, then lockers.
struct PurchaseState {
    // Quoted in breach messages, so it should read well inside brackets.
    std::string name;
    // Indexed by family_index; each entry counts how many stations of that family are bought, from
    // the start of its chain.
    std::array<int, kStationFamilies.size()> stations{};
    int lockers = 0;
    bool barmen = false, salon = false, buyurcu = false;
    bool first_run = false;  // the tutorial's zones are still to be walked
};

// Yields eleven states: nothing, the tutorial's purchases, eight with the chains at 1 to 8, and
// everything. States are checked in this order, and a fault is reported with the name of the first
// state that shows it.
std::vector<PurchaseState> states_that_matter() {
    std::vector<PurchaseState> out;
    out.push_back({"nothing bought", {}, 0, false, false, false, true});
    // The tutorial's purchases: a locker and the first bench press; its last zones are walked after them.
    PurchaseState tutorial{"the tutorial's purchases", {}, 1, false, false, false, true};
    tutorial.stations[family_index(contract::first_run_family)] = 1;
    out.push_back(tutorial);
    // Every chain at the same count, the second hall bought and its greeter and the bartender still offered;
    // then everything.
    for (int n = 1; n <= 8; ++n) {
        PurchaseState s{"every chain at " + std::to_string(n) + " bought, the second hall bought",
                        {},
                        n,
                        false,
                        true,
                        false,
                        false};
        // Shorter families stop at their own size: a family of five stays at 5 when n is 6, 7 or
        // 8.
        for (const auto& f : kStationFamilies) s.stations[family_index(f)] = std::min(n, f.size);
        out.push_back(s);
    }
    // Copies the state for n = 8, which already has the second hall, and adds the bartender and
    // the greeter.
    PurchaseState all = out.back();
    all.name = "everything bought";
    all.barmen = all.buyurcu = true;
    out.push_back(all);
    return out;
}

// Names from the scene root, with the place among same-named siblings where there are several
// ("PurchaseZones/BuyDolap[3]").
std::string object_path(const rt::Object& o) {
    // The index counts from zero among siblings of the same name, so the third of four BuyDolap
    // children becomes "BuyDolap[2]". An only child of that name and a scene root get the bare
    // name.
    auto step = [](const rt::Object& x) {
        if (!x.parent()) return x.name;
        int index = 0, same = 0;
        for (auto& c : x.parent()->children()) {
            if (c->name != x.name) continue;
            if (c.get() == &x) index = same;
            ++same;
        }
        return same > 1 ? x.name + "[" + std::to_string(index) + "]" : x.name;
    };
    std::string path = step(o);
    for (const rt::Object* p = o.parent(); p; p = p->parent()) path = step(*p) + "/" + path;
    return "object " + path;
}

// The result's y holds world z; the 2D positions and rectangles below follow the same convention.
glm::vec2 xz(glm::vec3 p) {
    return {p.x, p.z};
}

rt::Footprint circle_at(glm::vec2 at, float radius) {
    rt::Footprint f;
    f.shape = rt::Footprint::Shape::Circle;
    f.center = at;
    f.radius = radius;
    return f;
}

// Solid boxes are passed over, and the first trigger box wins. Null means the object has no area
// that reacts, and callers skip it or fall back to its position.
const rt::BoxCollider* trigger_box(const rt::Object& o) {
    for (auto* box : o.get_components<rt::BoxCollider>())
        if (box->is_trigger()) return box;
    return nullptr;
}

float length_of(const std::vector<glm::vec3>& path) {
    float total = 0;
    // Writing i + 1 < size avoids unsigned wrap-around on an empty path; paths of fewer than two
    // points measure 0. Height differences do not count.
    for (std::size_t i = 0; i + 1 < path.size(); ++i) total += glm::length(xz(path[i + 1]) - xz(path[i]));
    return total;
}

// The xz rectangle (min x, min z, max x, max z) a model covers under its object's transform.
glm::vec4 drawn_bounds(const rt::Object& o, const rt::Model& model) {
    // Transforms the four xz corners of the model's bounds and takes their extremes, so a turned
    // model gets its enclosing upright rectangle. A model 2 m by 1 m turned a quarter about the
    // vertical axis covers 1 m in x and 2 m in z.
    const glm::mat4 m = o.local_to_world();
    glm::vec4 r(1e9f, 1e9f, -1e9f, -1e9f);
    for (float x : {model.bounds_min.x, model.bounds_max.x})
        for (float z : {model.bounds_min.z, model.bounds_max.z}) {
            const glm::vec4 p = m * glm::vec4(x, 0, z, 1);
            r = {std::min(r.x, p.x), std::min(r.y, p.z), std::max(r.z, p.x), std::max(r.w, p.z)};
        }
    return r;
}

// Meant for one run over a world that is already loaded. It changes that world by switching
// objects on and off and does not restore them, and it keeps references to the world and the
// output list, which must outlive it.
class LayoutCheck {
  public:
    LayoutCheck(rt::World& world, std::string file, std::vector<ContentBreach>& out)
        : world_(world), file_(std::move(file)), out_(out) {}

    void run() {
        if (!find_everything()) return;
        check_drawn_footprints();
        for (const auto& state : states_that_matter()) {
            apply(state);
            // Without a surface, the remaining states are skipped as well, since the checks below
            // dereference it.
            if (!build_surface()) return;
            check_reachable(state);
            check_walks(state);
            if (state.first_run) check_arrow_approaches(state);
        }
    }

  private:
    // The point is where walks start and end, the trigger centre if there is one; the object
    // identifies the place and supplies the trigger for overlap tests.
    struct Place {
        std::string name;
        const rt::Object* object;
        glm::vec2 at;
    };

    // One report per object and `what` (the same fault seen again in a later state is not repeated).
    void fail(const rt::Object& o, const std::string& what, const std::string& message) {
        // The set's insert succeeds only the first time a key appears. A zone walked through in
        // several states, or on several walks, therefore gives one breach, worded for the first
        // case found, even though the later messages would differ.
        if (reported_.insert(object_path(o) + "\n" + what).second)
            out_.push_back({file_, object_path(o), message, "layout"});
    }
    void fail(const rt::Object& o, const std::string& message) { fail(o, message, message); }

    template <typename T>
    T* one() {
        auto all = world_.find_components<T>(true);
        return all.empty() ? nullptr : all.front();
    }

    bool find_everything() {
        gym_ = one<GymAletleri>();
        zones_ = one<BuyGymAletController>();
        avatar_ = one<PlayerController>();
        if (!gym_ || !zones_ || !avatar_) return false;  // the contract rules report what is missing
        const auto* capsule = avatar_->object().get_component<rt::CapsuleCollider>();
        if (!capsule) {
            fail(avatar_->object(), "the avatar has no capsule collider, so nothing it walks into reacts");
            return false;
        }
        // The avatar's collider radius drives both the width the surface is built for and the
        // circle used in overlap tests, so the two agree on what fits and what is touched.
        radius_ = capsule->footprint().radius;
        if (auto* t = one<TurnikeController>())
            base_places_.push_back({"the turnstile zone", &t->object(), {}});
        if (auto* d = one<birikenParaScript>()) base_places_.push_back({"the cash desk", &d->object(), {}});
        if (auto* d = world_.find(contract::volumes::Drink))
            base_places_.push_back({"the drink spot", d, {}});
        // Places are listed with a zero point first and get their real centres here in one pass.
        for (auto& p : base_places_) p.at = centre(*p.object);
        find_tutorial();
        return true;
    }

    // The tutorial's zones in the order the hints show them, with the tutorial bench's help zone after the
    // third (the hint shown with the fourth zone asks for help there).
    void find_tutorial() {
        auto zones = world_.find_components<tutorial1>(true);
        const tutorial1* first = nullptr;
        // The scene's active tutorial zone is the entry to the chain: its references lead to the
        // second, third and fourth zones. With no active zone, the tutorial list stays empty and
        // the approach check has nothing to do.
        for (auto* z : zones)
            if (z->object().active_in_hierarchy()) first = z;
        if (!first) return;
        auto zone_in = [](const rt::Ref<rt::Object>& holder) -> const rt::Object* {
            if (!holder) return nullptr;
            auto* z = holder->get_component_in_children<tutorial1>(true);
            return z ? &z->object() : nullptr;
        };
        std::vector<const rt::Object*> order{&first->object(), zone_in(first->tutorial2),
                                             zone_in(first->tutorial3)};
        // The hint refers to a customer position rather than a zone, so the help zone nearest to
        // that position is taken as the one meant.
        if (auto* hint = one<kapatici>(); hint && hint->helpcustomer)
            if (const rt::Object* help = help_zone_nearest(xz(hint->helpcustomer->position())))
                order.push_back(help);
        order.push_back(zone_in(first->tutorial4));
        if (auto* manager = one<TutorialManager>()) order.push_back(zone_in(manager->Tutorial5));
        // Only zones that were found are numbered. If the third were absent, the help zone after
        // it would become step 3.
        int n = 0;
        for (const rt::Object* o : order)
            if (o)
                tutorial_.push_back(
                    {"tutorial step " + std::to_string(++n) + " (\"" + o->name + "\")", o, centre(*o)});
    }

    // Null when the station is absent or has no child with the family's help name, so callers test
    // the result.
    const rt::Object* help_zone(const StationFamily& f, int k) {
        rt::Object* station = gym_->station(f, k);
        return station ? station->find(f.help_name(k)) : nullptr;
    }

    const rt::Object* help_zone_nearest(glm::vec2 at) {
        const rt::Object* best = nullptr;
        float best_d = 1e9f;
        for (const auto& f : kStationFamilies)
            for (int k = 0; k < f.size; ++k)
                if (const rt::Object* h = help_zone(f, k)) {
                    const float d = glm::length(centre(*h) - at);
                    // Strictly less, so at equal distance the earlier family and station in table
                    // order is kept.
                    if (d < best_d) best = h, best_d = d;
                }
        return best;
    }

    static glm::vec2 centre(const rt::Object& o) {
        if (const auto* box = trigger_box(o)) return box->footprint().center;
        return xz(o.position());
    }

    // Every object that sells something, in registry order, whether shown now or not.
    std::vector<rt::Object*> all_purchase_zones() const {
        // Empty references and objects without a buyController are left out, so the list may be
        // shorter than the registries.
        std::vector<rt::Object*> out;
        auto add = [&](const rt::Ref<rt::Object>& z) {
            if (z && z->get_component<buyController>()) out.push_back(z.get());
        };
        for (const auto& f : kStationFamilies)
            for (auto& z : zones_->zones(f)) add(z);
        for (auto& z : gym_->BUYdolaplar) add(z);
        for (auto* z : {&gym_->buybarmen, &gym_->buysalon, &gym_->BuyBuyurcu}) add(*z);
        return out;
    }

    // Shows what a state has bought and offers, as the layout rebuild and the live purchases leave it.
    void apply(const PurchaseState& s) {
        // Shows the first n items and offers only the zone at index n. With five of each and n =
        // 2, items 0 and 1 and zone 2 are active; with n = 5 all items are shown and no zone is
        // left to offer.
        auto chain = [](Objects& items, Objects& zones, int n) {
            for (std::size_t i = 0; i < items.size(); ++i)
                if (items[i]) items[i]->set_active(static_cast<int>(i) < n);
            for (std::size_t i = 0; i < zones.size(); ++i)
                if (zones[i]) zones[i]->set_active(static_cast<int>(i) == n);
        };
        for (const auto& f : kStationFamilies)
            chain(gym_->stations(f), zones_->zones(f), s.stations[family_index(f)]);
        chain(gym_->dolaplar, gym_->BUYdolaplar, s.lockers);
        auto show = [](const rt::Ref<rt::Object>& o, bool on) {
            if (o) o->set_active(on);
        };
        show(gym_->barmen, s.barmen);
        show(gym_->buybarmen, !s.barmen);
        show(gym_->buysalon, !s.salon);
        show(gym_->buyurcu, s.buyurcu);
        // The greeter's zone appears only once the second hall is bought and goes away when the
        // greeter is hired.
        show(gym_->BuyBuyurcu, s.salon && !s.buyurcu);
        // Rebuilt from the fixed places each time, because the help zones to visit depend on the
        // stations this state has bought.
        places_ = base_places_;
        for (const auto& f : kStationFamilies)
            for (int k = 0; k < s.stations[family_index(f)]; ++k)
                if (const rt::Object* h = help_zone(f, k))
                    places_.push_back({"the help zone \"" + h->name + "\"", h, centre(*h)});
        if (s.first_run) places_.insert(places_.end(), tutorial_.begin(), tutorial_.end());
        // Collected after all the switching above. The test covers the whole hierarchy, so a zone
        // that is on itself but sits under a hidden parent is not offered.
        offered_.clear();
        for (rt::Object* z : all_purchase_zones())
            if (z->active_in_hierarchy())
                if (const auto* box = trigger_box(*z)) offered_.push_back({z, box->footprint()});
    }

    // The runtime's own gathering of the floor and its obstacles, shaped for the avatar's radius; built again
    // only when a state's purchases changed the obstacles.
    bool build_surface() {
        const rt::NavGeometry geometry = rt::gather_nav_geometry(world_);
        // Flattens the obstacle outlines into one list of numbers, so two states can be compared
        // with a single equality test. Two four-cornered obstacles give 16 values, plus one for
        // the floor count.
        std::vector<float> key;
        for (auto& o : geometry.obstacles)
            for (auto p : o.outline) key.insert(key.end(), {p.x, p.y});
        key.push_back(static_cast<float>(geometry.floors.size()));
        if (surface_ && key == surface_key_) return true;
        // A copy, so giving it the avatar's radius leaves the service's own settings as they were.
        rt::NavSettings settings = world_.service<rt::NavService>().settings();
        settings.agent_radius = radius_;
        try {
            surface_ = rt::NavSurface::build(geometry, settings);
        } catch (const rt::NavBuildError&) {
            // Drops the previous state's surface, so that a failed build cannot leave stale floor
            // behind.
            surface_.reset();
        }
        surface_key_ = key;
        return surface_ != nullptr;  // the journey rules report a floor that yields no surface
    }

    glm::vec3 on_floor(glm::vec2 p) const { return {p.x, 0, p.y}; }

    // Tests the avatar's whole circle, not its centre: with a radius of 0.4 m, a spot 0.3 m
    // outside a zone's edge already overlaps it.
    bool avatar_overlaps(glm::vec2 at, const rt::Footprint& zone) const {
        return rt::overlaps(circle_at(at, radius_), zone);
    }

    void check_reachable(const PurchaseState& state) {
        const glm::vec2 start = xz(avatar_->object().position());
        auto reachable = [&](const rt::Object& zone, const std::string& what) {
            const auto* box = trigger_box(zone);
            if (!box) return;
            // A path may stop short of the zone's centre and still pass, provided the avatar's
            // circle touches the zone at the path's last point. Zones without a trigger box are
            // not judged here.
            const auto path = surface_->find_path(on_floor(start), on_floor(box->footprint().center));
            if (path.empty() || !avatar_overlaps(xz(path.back()), box->footprint()))
                fail(zone, "unreachable",
                     what + " \"" + zone.name +
                         "\" cannot be stood in on foot from where the avatar starts (" + state.name +
                         "): every zone must be reachable from the walkway");
        };
        for (auto& [zone, box] : offered_) reachable(*zone, "the purchase zone");
        for (auto& p : places_) reachable(*p.object, "the place");
    }

    void check_walks(const PurchaseState& state) {
        // Each pair is walked once, from the earlier place to the later; ten places make 45 walks,
        // each tested against the offered zones.
        for (std::size_t i = 0; i < places_.size(); ++i)
            for (std::size_t j = i + 1; j < places_.size(); ++j) {
                const Place &a = places_[i], &b = places_[j];
                // A bought station's help zone can also be a tutorial step, so the same object may
                // be listed twice.
                if (a.object == b.object) continue;
                const auto path = surface_->find_path(on_floor(a.at), on_floor(b.at));
                if (path.empty()) continue;  // reachability is reported on its own
                const auto points = path_samples(path);
                for (auto& [zone, box] : offered_) {
                    // A place that lies on a zone (a tutorial zone on the zone it asks for) starts or ends
                    // its walks there.
                    if (avatar_overlaps(a.at, box) || avatar_overlaps(b.at, box)) continue;
                    // A named copy: the browser build's compiler cannot capture a structured binding.
                    const auto& zone_box = box;
                    // The full circle is tested at each sample, so passing beside a zone within
                    // the avatar's radius counts as walking through it.
                    if (std::any_of(points.begin(), points.end(),
                                    [&](glm::vec2 p) { return avatar_overlaps(p, zone_box); }))
                        fail(*zone, "walked through",
                             "the purchase zone \"" + zone->name + "\" lies on the walk from " + a.name +
                                 " to " + b.name + " (" + state.name +
                                 "): walking between the places a player must visit may buy nothing");
                }
            }
    }

    // A player follows each tutorial arrow straight from the place before it; the last stretch of that
    // line must be open floor up to the target, not a rail to walk round.
    void check_arrow_approaches(const PurchaseState& state) {
        glm::vec2 from = xz(avatar_->object().position());
        std::string from_name = "where the avatar starts";
        for (const auto& target : tutorial_) {
            const auto* box = trigger_box(*target.object);
            const glm::vec2 to = target.at;
            const float distance = glm::length(to - from);
            // Targets without a trigger box are skipped, as are those within a millimetre of the
            // previous point, where dividing by the distance would give no usable direction.
            if (box && distance > 1e-3f) {
                const glm::vec2 dir = (to - from) / distance;
                const glm::vec2 half = box->footprint().half_extents;
                const float inside = std::max(half.x, half.y);
                // Steps back from the target's centre by 2 m plus the zone's larger half extent,
                // but never past the starting point. For a zone with half extents 0.5 and 0.75
                // that is 2.75 m, or just 1.5 m if the previous place is that close.
                const glm::vec2 a = to - dir * std::min(distance, approach_length + inside);
                const auto nearest = surface_->nearest_point(on_floor(a));
                const auto path = surface_->find_path(on_floor(a), on_floor(to));
                // Open floor means three things: the stretch begins within 10 cm of the surface,
                // its path ends touching the zone, and it is nearly straight. A 2.75 m stretch may
                // measure up to about 2.86 m, which leaves room for rounding but not for a detour.
                const bool open = nearest && glm::length(xz(*nearest) - a) < 0.1f && !path.empty() &&
                                  avatar_overlaps(xz(path.back()), box->footprint()) &&
                                  length_of(path) <= glm::length(to - a) * 1.02f + 0.05f;
                if (!open)
                    fail(*target.object, "approach",
                         "the arrow's approach to " + target.name + " from " + from_name + " is blocked (" +
                             state.name + "): walking straight at the arrow must lead into it");
            }
            // Moves on even when a target was skipped, so each leg starts at the step just before
            // it.
            from = to;
            from_name = target.name;
        }
    }

    // Drawn squares and trigger volumes agree; the avatar is no wider than its collider.
    void check_drawn_footprints() {
        std::vector<const rt::Object*> drawn;
        for (rt::Object* z : all_purchase_zones()) drawn.push_back(z);
        for (const auto& f : kStationFamilies)
            for (int k = 0; k < f.size; ++k)
                if (const rt::Object* h = help_zone(f, k)) drawn.push_back(h);
        // Fixed places with no renderer are exempt, whereas a purchase or help zone that has a
        // trigger but no model is reported below.
        for (auto& p : base_places_)
            if (p.object->get_component<rt::MeshRenderer>()) drawn.push_back(p.object);
        for (const rt::Object* o : drawn) {
            const auto* box = trigger_box(*o);
            const auto* renderer = o->get_component<rt::MeshRenderer>();
            if (!box) continue;
            if (!renderer || !renderer->model()) {
                fail(*o, "the zone \"" + o->name + "\" is not drawn: a player cannot see where it reacts");
                continue;
            }
            const glm::vec4 seen = drawn_bounds(*o, *renderer->model());
            const glm::vec4 felt = box->footprint().bounds();
            // Both rectangles list min x, min z, max x, max z, so the subtraction compares
            // matching edges. If one edge is drawn at 1.00 m and reacts at 1.08 m, the worst gap
            // is 8 cm, above the 5 cm tolerance.
            const glm::vec4 gap = glm::abs(seen - felt);
            const float worst = std::max({gap.x, gap.y, gap.z, gap.w});
            if (worst > drawn_footprint_tolerance)
                fail(*o, "the drawn square of \"" + o->name + "\" and its trigger volume differ by " +
                             std::to_string(static_cast<int>(std::lround(worst * 100))) +
                             " cm at an edge: the zone must react exactly where it is drawn");
        }
        const rt::Object& avatar = avatar_->object();
        if (const auto* look = avatar.get_component_in_children<rt::SkinnedMeshRenderer>(true);
            look && look->model()) {
            const glm::vec4 seen = drawn_bounds(look->object(), *look->model());
            const glm::vec2 at = xz(avatar.position());
            // The farthest the drawn avatar reaches from its own position on any side. With 0.48 m
            // against a radius of 0.4 m the limit of 0.45 m is passed, and the message gives
            // widths of 96 and 80 cm. A look narrower than the collider is accepted.
            const float half = std::max({at.x - seen.x, at.y - seen.y, seen.z - at.x, seen.w - at.y});
            if (half > radius_ + drawn_footprint_tolerance)
                fail(avatar, "the avatar looks " + std::to_string(static_cast<int>(std::lround(half * 200))) +
                                 " cm wide but its collider is " +
                                 std::to_string(static_cast<int>(std::lround(radius_ * 200))) +
                                 " cm: zones must react when the avatar is seen on them");
        }
    }

    rt::World& world_;
    std::string file_;
    std::vector<ContentBreach>& out_;
    std::set<std::string> reported_;
    // These three point at components the world owns and are non-null once find_everything has
    // returned true.
    GymAletleri* gym_ = nullptr;
    BuyGymAletController* zones_ = nullptr;
    PlayerController* avatar_ = nullptr;
    float radius_ = 0;
    // The first two lists are filled once during lookup; the last is rebuilt for each state from
    // them and the help zones.
    std::vector<Place> base_places_, tutorial_, places_;
    // Zones on sale in the current state, with their trigger footprints as they stood when the
    // state was applied.
    std::vector<std::pair<rt::Object*, rt::Footprint>> offered_;
    std::unique_ptr<rt::NavSurface> surface_;
    std::vector<float> surface_key_;
};

}  // namespace

// Works in a world of its own, so the purchase states it plays through do not touch objects the
// caller has loaded. Only the first scene of the build list is checked; an empty list or a failed
// load returns no breaches.
std::vector<ContentBreach> find_layout_breaches(const std::filesystem::path& content_root) {
    std::vector<ContentBreach> out;
    rt::World world;
    world.resources().set_root(content_root);
    std::string file;
    try {
        const auto& scenes = world.build_scenes();
        if (scenes.empty()) return out;
        file = rt::Resources::label("scenes/" + scenes.front());
        world.load_scene(0);
    } catch (const std::exception&) {
        return out;  // the loading rules report why the scene does not load
    }
    LayoutCheck(world, file, out).run();
    return out;
}

}  // namespace gymfloor
