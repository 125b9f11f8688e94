/*
 * Checks a built scene, the customer prefab and the type registry against what the game's code
 * expects, and reports breaches to a BreachList without stopping at the first. SceneRules flattens
 * the scene into a list and a name index, then runs its checks in a fixed order, because early
 * ones gather what later ones read: the spawn point and volumes, then the places customers are
 * sent to, and last whether these can be reached. Component objects supply references between
 * objects; the content view supplies declared fields and type names. The prefab and registry
 * checks share no state with SceneRules.
 */
#include "app/content_check_rules.hpp"

#include "app/content_check_rules_journey.hpp"

#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "customers/active_boy_controller.hpp"
#include "customers/door_controller.hpp"
#include "customers/drink_targets.hpp"
#include "customers/turnike_controller.hpp"
#include "customers/tutorial_zone.hpp"
#include "customers/ust_degistirm2.hpp"
#include "customers/ust_degistirme.hpp"
#include "player/biriken_para_script.hpp"
#include "player/buy_controller.hpp"
#include "player/buy_gym_alet_controller.hpp"
#include "player/gym_aletleri.hpp"
#include "player/kamera_konum.hpp"
#include "player/player_controller.hpp"
#include "runtime/reflect/registry.hpp"
#if __has_include("runtime/nav/nav_service.hpp")
#include "runtime/nav/nav_geometry.hpp"
#include "runtime/nav/nav_service.hpp"
// Without this macro reachability_on_surface() just returns false, and reachability() falls back
// to joining the walkable boxes itself.
#define GF_CHECK_WITH_NAV 1
#endif
#include "stations/girl_customer_controller.hpp"
#include "stations/station_families.hpp"
#include "stations/training_models.hpp"

namespace gymfloor {

namespace {

using nlohmann::json;
using Objects = std::vector<rt::Object*>;

constexpr float kStartMoney = 800;
constexpr float kReleaseSeconds =
    1.0f;  // an arrival volume must be left this fast (its collider returns at 1.5 s)

// Visits the object before its children, depth first. The constructor's list, and with it the
// order test in singletons() and the search for a model's first effect, depend on this order.
void each(rt::Object& o, const std::function<void(rt::Object&)>& fn) {
    fn(o);
    for (auto& c : o.children()) each(*c, fn);
}

// A missing component, a missing field and a field that is not text all give "", so callers
// compare the result directly and need no null test.
std::string field_text(const ComponentView* c, const char* field) {
    if (!c || !c->fields.contains(field) || !c->fields[field].is_string()) return "";
    return c->fields[field].get<std::string>();
}

class SceneRules {
  public:
    // Both indexes are filled once. An object added or renamed afterwards would not be seen by the
    // checks.
    SceneRules(const SceneUnderCheck& s, BreachList& b) : s_(s), v_(*s.view), b_(b) {
        for (auto* r : s.roots)
            each(*r, [&](rt::Object& o) {
                all_.push_back(&o);
                by_name_[o.name].push_back(&o);
            });
    }

    // The order matters. tags_and_volumes() sets spawn_, room_ and exit_volume_; containers() and
    // stations() fill destinations_, stations() also the arrival volumes; zones() picks the locker
    // and bench whose prices tutorial() adds up; reachability() needs the spawn point and the full
    // destination list, so it comes last.
    void run() {
        singletons();
        tags_and_volumes();
        containers();
        stations();
        zones();
        tutorial();
        player_and_camera();
        controls();
        sample_tutorial();
        reachability();
    }

  private:
    // The first form is for faults with no object to point at, such as something missing, and
    // takes a path in the scene file; the second hands over the object itself, together with the
    // view.
    void fail(const std::string& path, const std::string& msg) { b_.add(s_.file, path, msg); }
    void fail(const rt::Object& o, const std::string& msg) { b_.at(v_, o, msg); }

    template <class T>
    std::vector<std::pair<rt::Object*, T*>> with() const {
        // Results keep hierarchy order, so callers that take front() get the first carrier.
        std::vector<std::pair<rt::Object*, T*>> out;
        for (auto* o : all_)
            if (auto* c = o->get_component<T>()) out.emplace_back(o, c);
        return out;
    }
    Objects with_type(const std::string& type) const {
        Objects out;
        for (auto* o : all_)
            if (v_.has(*o, type)) out.push_back(o);
        return out;
    }
    // The one object carrying `type`; reports none or several.
    rt::Object* single(const std::string& type) {
        // With three carriers the second and third are each reported, and the first is still
        // returned so that the caller can go on.
        auto found = with_type(type);
        if (found.empty()) fail("/objects", "no object carries " + type + " (the scene needs exactly one)");
        for (std::size_t i = 1; i < found.size(); ++i)
            fail(*found[i], "a second " + type + " (the scene needs exactly one)");
        return found.empty() ? nullptr : found.front();
    }
    // Unlike single(), this reports just one extra object, the second, however many share the
    // name. A null result has already been reported, so callers simply skip their block.
    rt::Object* named(const std::string& name, const std::string& what) {
        auto it = by_name_.find(name);
        if (it == by_name_.end()) {
            fail("/objects", "no object named \"" + name + "\" (" + what + ")");
            return nullptr;
        }
        if (it->second.size() > 1)
            fail(*it->second[1], "a second object named \"" + name + "\" (" + what + ")");
        return it->second.front();
    }
    // Reports an empty result and passes it on, so callers test the optional only to decide
    // whether to go on.
    std::optional<Footprint> volume(rt::Object& o, const std::string& what) {
        auto fp = v_.trigger_box(o);
        if (!fp) fail(o, what + " needs a trigger BoxCollider (is_trigger true)");
        return fp;
    }
    bool in_hierarchy_has(rt::Object& o, const std::string& type, int* count = nullptr) {
        int n = 0;
        each(o, [&](rt::Object& x) { n += v_.has(x, type) ? 1 : 0; });
        if (count) *count = n;
        return n > 0;
    }
    void expect_graph(rt::Object& o, const std::string& graph, const std::string& what) {
        const ComponentView* a = v_.component(o, "Animator");
        if (!a)
            fail(o, what + " needs an Animator");
        else if (field_text(a, "graph") != graph)
            fail(o, what + "'s Animator graph should be \"" + graph + "\", found \"" +
                        field_text(a, "graph") + "\"");
    }

    void singletons() {
        static const char* const kOnce[] = {
            "GameManager",       "DataManager",          "LevelManager",          "UIManager",
            "SoundManager",      "DelayManager",         "InputManager",          "CameraManager",
            "GymAletleri",       "BuyGymAletController", "birikenParaScript",     "KameraKonum",
            "TurnikeController", "TurnikeTransform",     "SoyunmaOdasiTransform", "DrinkTargets",
            "ExitReach",         "TutorialManager",      "TrainingModels",        "Manager"};
        for (const char* t : kOnce) single(t);
        // DataManager is read by GameManager and SoundManager when they are created.
        auto order = [&](const std::string& type) {
            // Positions in all_ stand for the order, with -1 for a type no object carries; that
            // skips the test, since single() has reported it. DataManager at position 4 with
            // SoundManager at 2 is a breach; both on one object gives equal positions and passes.
            for (std::size_t i = 0; i < all_.size(); ++i)
                if (v_.has(*all_[i], type)) return static_cast<long>(i);
            return -1L;
        };
        const long data = order("DataManager");
        for (const char* reader : {"GameManager", "SoundManager"})
            if (data >= 0 && order(reader) >= 0 && order(reader) < data)
                fail(*all_[static_cast<std::size_t>(order(reader))],
                     std::string(reader) + " comes before DataManager, which it reads when created");
    }

    void tags_and_volumes() {
        Objects players, rooms;
        for (auto* o : all_) {
            if (o->tag == "Player") players.push_back(o);
            if (o->tag == "SoyunmaOdasi") rooms.push_back(o);
            if (o->tag == "Customer")
                fail(*o, "only walking customers (prefabs/BoyCustomer) carry the tag \"Customer\"");
        }
        if (players.size() != 1)
            fail("/objects", "exactly one object must carry the tag \"Player\" (found " +
                                 std::to_string(players.size()) + ")");
        // room_ is set only when exactly one object has the tag. Otherwise it stays empty, and the
        // tests against it in containers() and stations() are skipped rather than run on a volume
        // picked by chance.
        if (rooms.size() != 1)
            fail("/objects", "exactly one changing-room volume must carry the tag \"SoyunmaOdasi\" (found " +
                                 std::to_string(rooms.size()) + ")");
        else
            room_ = volume(*rooms[0], "the changing room");
        if (auto* kasa = named("Kasa", "the cash desk volume")) {
            volume(*kasa, "\"Kasa\"");
            if (!v_.has(*kasa, "birikenParaScript")) fail(*kasa, "\"Kasa\" must carry birikenParaScript");
            if (auto* desk = kasa->get_component<birikenParaScript>()) {
                if (desk->paralar.size() != 5)
                    fail(*kasa, "birikenParaScript.paralar needs the 5 money stacks");
                for (auto& st : desk->paralar)
                    if (st && st->active_self()) fail(*st, "money stacks start hidden");
                if (!desk->BirikenParaSpawn || !desk->MoneyMoneySpawn)
                    fail(*kasa, "birikenParaScript needs BirikenParaSpawn and MoneyMoneySpawn");
            }
        }
        if (auto* d = named("Drink", "the player's drink spot")) volume(*d, "\"Drink\"");
        if (auto* d = named("DrinkTargets", "the drink-bar area")) {
            volume(*d, "\"DrinkTargets\"");
            if (!v_.has(*d, "DrinkTargets"))
                fail(*d, "the object \"DrinkTargets\" must carry the DrinkTargets component");
        }
        if (auto* e = named("CustomerExit", "the exit volume")) exit_volume_ = volume(*e, "\"CustomerExit\"");
        for (const char* door : {"GYMDOOR", "GYMDOOR2"})
            if (auto* d = named(door, "a gym door")) {
                volume(*d, std::string("\"") + door + "\"");
                auto* c = d->get_component<DoorController>();
                if (!c)
                    fail(*d, std::string("\"") + door + "\" must carry DoorController");
                else if (!c->kapi1 || !c->kapi2)
                    fail(*d, "DoorController needs both leaves, kapi1 and kapi2");
            }
        // Where several turnstiles exist, the last CustomerSpawn set becomes spawn_. Without one
        // it stays empty, and reachability() can then make no test from the spawn point.
        for (auto [o, t] : with<TurnikeController>()) {
            volume(*o, "the turnstile");
            if (!t->CustomerSpawn)
                fail(*o, "TurnikeController.CustomerSpawn is not set");
            else
                spawn_ = floor_point(*t->CustomerSpawn);
            if (!t->kapasitedoluanim)
                fail(*o, "TurnikeController.kapasitedoluanim (the capacity sign) is not set");
            else
                expect_graph(*t->kapasitedoluanim, "anims/CapacitySign", "the capacity sign");
            if (!t->kapasitedolutext) fail(*o, "TurnikeController.kapasitedolutext is not set");
            if (t->icerdekiMusteriSayisi != 0) fail(*o, "icerdekiMusteriSayisi must start at 0");
        }
        if (auto* e = single("ExitReach")) {
            exit_point_ = floor_point(*e);
            if (exit_volume_ && !exit_volume_->contains(*exit_point_))
                fail(*e,
                     "the exit point must lie inside the \"CustomerExit\" volume, or leaving customers never "
                     "reach it");
        }
    }

    void containers() {
        struct Need {
            const char* type;
            std::size_t count;
            const char* what;
        };
        // The counts are minimums. With 5 children under DrinkTargets no breach is reported, and
        // just the first 4 become destinations; with 3, the shortage is reported and those 3 still
        // join.
        for (Need n : {Need{"TurnikeTransform", 3, "turnstile queue points"},
                       Need{"SoyunmaOdasiTransform", 4, "changing-room places"},
                       Need{"DrinkTargets", 4, "drink-bar places"}}) {
            for (auto* o : with_type(n.type)) {
                if (o->child_count() < n.count)
                    fail(*o, std::string(n.type) + " needs " + std::to_string(n.count) + " children as its " +
                                 n.what + " (found " + std::to_string(o->child_count()) + ")");
                for (std::size_t i = 0; i < o->child_count() && i < n.count; ++i) {
                    destinations_.push_back(o->child(i));
                    // The type is turned into a std::string because comparing the bare char
                    // pointers would test addresses, not text.
                    if (std::string(n.type) == "SoyunmaOdasiTransform" && room_ &&
                        !room_->contains(floor_point(*o->child(i)), 0.3f))
                        fail(*o->child(i), "changing-room place " + std::to_string(i) +
                                               " lies outside the \"SoyunmaOdasi\" volume");
                }
            }
        }
    }

    void stations() {
        auto gyms = with<GymAletleri>();
        GymAletleri* gym = gyms.empty() ? nullptr : gyms.front().second;
        auto models_found = with<TrainingModels>();
        TrainingModels* models = models_found.empty() ? nullptr : models_found.front().second;
        float speed = customer_speed();
        for (const StationFamily& f : kStationFamilies) {
            // A null list means no component holds it, which singletons() has reported, so the
            // loop below stays silent about its entries. A list that is too short is reported for
            // its size and then again for each missing index: 3 entries where 4 are needed also
            // gives "[3] is not set".
            const std::vector<rt::Ref<rt::Object>>* list = gym ? station_list(*gym, f) : nullptr;
            const std::vector<rt::Ref<rt::Object>>* mlist = models ? model_list(*models, f) : nullptr;
            if (list && static_cast<int>(list->size()) != f.size)
                fail(gym->object(), "GymAletleri." + std::string(f.station_list) + " needs " +
                                        std::to_string(f.size) + " stations");
            if (mlist && static_cast<int>(mlist->size()) != f.size)
                fail(models->object(), "TrainingModels." + std::string(f.model_list) + " needs " +
                                           std::to_string(f.size) + " models");
            for (int k = 0; k < f.size; ++k) {
                rt::Object* st = list && k < static_cast<int>(list->size()) ? (*list)[k].get() : nullptr;
                const std::string label = std::string(f.key) + " " + std::to_string(k);
                // Without the station object its arrival volume, help zone and training model are
                // not examined either.
                if (!st) {
                    if (list)
                        fail(gym->object(), "GymAletleri." + std::string(f.station_list) + "[" +
                                                std::to_string(k) + "] is not set");
                    continue;
                }
                if (st->active_self())
                    fail(*st, label + " must start inactive (the rebuild shows bought stations)");
                if (!v_.has(*st, std::string(f.record_type)))
                    fail(*st, label + " needs its occupancy record " + std::string(f.record_type));
                rt::Object* spot = st->child_count() ? st->child(0) : nullptr;
                std::optional<Footprint> spot_box;
                if (!spot || !v_.has(*spot, "DoluController")) {
                    fail(*st, label + ": its first child must be the waiting spot, carrying DoluController");
                    // Cleared so that the tests below that measure from the spot are skipped,
                    // while the volume, help zone and model of the station are still checked.
                    spot = nullptr;
                } else {
                    spot_box = volume(*spot, label + "'s waiting spot");
                    destinations_.push_back(spot);
                }
                // arrival volume
                if (auto* arr = named(f.station_name(k), label + "'s arrival volume")) {
                    if (auto fp = volume(*arr, "arrival volume \"" + arr->name + "\"")) {
                        // Recorded even when the spot is missing, so the overlap tests after the
                        // loop cover this volume too.
                        arrivals_.push_back({arr, *fp});
                        if (spot) spot_arrivals_.push_back({spot, arr});
                        if (spot && !fp->contains(floor_point(*spot), 0.1f))
                            fail(*arr, "waiting spot of " + label + " lies outside its arrival volume \"" +
                                           arr->name + "\"");
                        if (spot) {
                            const glm::vec2 p = floor_point(*spot);
                            // The longest way out is taken as the distance from the spot to the
                            // farthest corner, plus 0.3 for the walker's own radius. A 4 by 3 m
                            // volume with the spot in its middle gives hypot(2, 1.5) = 2.5, so
                            // 2.8, which a speed of 3 covers in the second allowed; with the spot
                            // in a corner it gives 5.3 and is a breach.
                            const float far =
                                std::max(std::hypot(p.x - fp->min.x, p.y - fp->min.y),
                                         std::max(std::hypot(p.x - fp->max.x, p.y - fp->min.y),
                                                  std::max(std::hypot(p.x - fp->min.x, p.y - fp->max.y),
                                                           std::hypot(p.x - fp->max.x, p.y - fp->max.y))));
                            if (far + 0.3f > speed * kReleaseSeconds)
                                fail(*arr, "arrival volume \"" + arr->name +
                                               "\" is too large: a released walker needs more than " +
                                               std::to_string(kReleaseSeconds) + " s to leave it");
                        }
                    }
                    // The volume may be the station object itself or belong under it.
                    if (!arr->is_child_of(*st) && arr != st)
                        fail(*arr, "arrival volume \"" + arr->name + "\" should belong to " + label);
                }
                if (auto* help = named(f.help_name(k), label + "'s help zone")) {
                    if (auto fp = volume(*help, "help zone \"" + help->name + "\""))
                        helps_.push_back({help, *fp});
                }
                // training model
                rt::Object* model =
                    mlist && k < static_cast<int>(mlist->size()) ? (*mlist)[k].get() : nullptr;
                if (!model) {
                    if (mlist)
                        fail(models->object(), "TrainingModels." + std::string(f.model_list) + "[" +
                                                   std::to_string(k) + "] is not set");
                    continue;
                }
                check_model(*model, f, k);
            }
        }
        // arrival volumes lie apart from each other, from the help zones and from the other named places
        for (std::size_t i = 0; i < arrivals_.size(); ++i) {
            for (std::size_t j = i + 1; j < arrivals_.size(); ++j)
                if (arrivals_[i].second.overlaps(arrivals_[j].second))
                    fail(*arrivals_[j].first, "arrival volume \"" + arrivals_[j].first->name +
                                                  "\" overlaps \"" + arrivals_[i].first->name + "\"");
            for (auto& [h, fp] : helps_)
                if (arrivals_[i].second.overlaps(fp))
                    fail(*h, "help zone \"" + h->name + "\" overlaps arrival volume \"" +
                                 arrivals_[i].first->name + "\": the player would stand in customers' way");
            // operator[] adds an empty list for a name the scene lacks, which named() would then
            // take as found and read the front of. The named() calls for these four names must
            // therefore come before this, as they do in tags_and_volumes().
            for (const char* name : {"Kasa", "Drink", "DrinkTargets", "CustomerExit"})
                for (auto* o : by_name_[name])
                    if (auto fp = v_.trigger_box(*o); fp && fp->overlaps(arrivals_[i].second))
                        fail(*arrivals_[i].first,
                             "arrival volume \"" + arrivals_[i].first->name + "\" overlaps \"" + name + "\"");
            if (room_ && room_->overlaps(arrivals_[i].second))
                fail(*arrivals_[i].first,
                     "arrival volume \"" + arrivals_[i].first->name + "\" overlaps the changing room");
        }
    }

    void check_model(rt::Object& model, const StationFamily& f, int k) {
        const std::string label = std::string(f.key) + " " + std::to_string(k);
        if (model.name != f.model_name(k))
            fail(model, "training model of " + label + " must be named \"" + f.model_name(k) + "\"");
        if (model.active_self()) fail(model, "training model \"" + model.name + "\" must start inactive");
        // The component object is needed for its references and the view for the declared
        // customerState text; the checks below use both, so a model lacking either ends here.
        auto* g = model.get_component<GirlCustomerController>();
        const ComponentView* gv = v_.component(model, "GirlCustomerController");
        if (!g || !gv) {
            fail(model, "training model \"" + model.name + "\" needs GirlCustomerController");
            return;
        }
        if (field_text(gv, "customerState") != f.exercise)
            fail(model, "training model \"" + model.name + "\" must do \"" + std::string(f.exercise) +
                            "\" (customerState)");
        if (!g->HadiHadiButon) fail(model, "GirlCustomerController.HadiHadiButon is not set");
        if (g->Emoji.empty()) fail(model, "GirlCustomerController.Emoji needs at least one effect");
        int bars = 0;
        in_hierarchy_has(model, "ProgressBar", &bars);
        if (bars != 1)
            fail(model, "training model \"" + model.name + "\" needs exactly one ProgressBar (found " +
                            std::to_string(bars) + ")");
        if (!in_hierarchy_has(model, "UstDegistirm2"))
            fail(model, "training model \"" + model.name + "\" needs UstDegistirm2");
        // The first ParticleEffect in hierarchy order counts as the completion effect. Placing an
        // emoji object above it in the model makes the emoji first, which the loop over Emoji
        // below reports.
        rt::Object* first_fx = nullptr;
        each(model, [&](rt::Object& x) {
            if (!first_fx && v_.has(x, "ParticleEffect")) first_fx = &x;
        });
        if (!first_fx)
            fail(model, "training model \"" + model.name +
                            "\" needs a completion effect (its first ParticleEffect)");
        for (auto& e : g->Emoji)
            if (e && e.get() == first_fx)
                fail(model, "the first ParticleEffect of \"" + model.name +
                                "\" is its completion effect, not an emoji");
        expect_graph(model, "anims/TrainingModel", "training model \"" + model.name + "\"");
    }

    void zones() {
        auto found = with<BuyGymAletController>();
        auto gyms = with<GymAletleri>();
        // singletons() has reported whichever of the two is missing, so leaving here does not hide
        // that.
        if (found.empty() || gyms.empty()) return;
        BuyGymAletController& reg = *found.front().second;
        GymAletleri& gym = *gyms.front().second;
        for (const StationFamily& f : kStationFamilies) {
            // Where zone_count exceeds size, the entries from index size on are the sold-out ones
            // that chain() treats apart.
            const auto& zl = zone_list(reg, f);
            const auto& sl = *station_list(gym, f);
            chain(reg.object(), std::string("BuyGymAletController.") + std::string(f.zone_list), zl, sl,
                  std::string(f.zone_name), f.zone_count, f.size);
            // Remembered for the price sum in tutorial(). An empty list gives null, which counts
            // as a price of 0 there.
            if (f.key == "bench") tutorial_bench_ = zl.empty() ? nullptr : zl[0].get();
        }
        // Nine entries for eight lockers: the ninth, index 8, is the sold-out entry.
        chain(gym.object(), "GymAletleri.BUYdolaplar", gym.BUYdolaplar, gym.dolaplar, "BuyDolap", 9, 8);
        if (gym.dolaplar.size() != 8) fail(gym.object(), "GymAletleri.dolaplar needs the 8 lockers");
        tutorial_locker_ = gym.BUYdolaplar.empty() ? nullptr : gym.BUYdolaplar[0].get();
        struct Single {
            rt::Ref<rt::Object>& zone;
            rt::Ref<rt::Object>& item;
            const char* name;
            bool active;
        };
        // BuySalon is given as its own item, which marks it as having nothing separate to sell and
        // turns off the SellingItem test further down; the other two must sell the very object
        // that the gym lists.
        for (Single z : {Single{gym.buybarmen, gym.barmen, "BuyBarmen", true},
                         Single{gym.buysalon, gym.buysalon, "BuySalon", true},
                         Single{gym.BuyBuyurcu, gym.buyurcu, "BuyBuyurcu", false}}) {
            if (!z.zone) {
                fail(gym.object(), std::string("GymAletleri: the zone \"") + z.name + "\" is not set");
                continue;
            }
            if (z.zone->name != z.name)
                fail(*z.zone, std::string("this zone must be named \"") + z.name + "\"");
            if (z.zone->active_self() != z.active)
                fail(*z.zone,
                     std::string("\"") + z.name + "\" must start " + (z.active ? "active" : "inactive"));
            auto* b = z.zone->get_component<buyController>();
            if (!b)
                fail(*z.zone, std::string("\"") + z.name + "\" needs buyController");
            else if (z.item.get() != z.zone.get() && b->SellingItem.get() != z.item.get())
                fail(*z.zone, std::string("\"") + z.name + "\" must sell what GymAletleri lists for it");
        }
        for (auto* staff : {gym.barmen.get(), gym.buyurcu.get()})
            if (staff && staff->active_self()) fail(*staff, "bought staff start inactive");
        if (!gym.barmen || !gym.buyurcu) fail(gym.object(), "GymAletleri needs barmen and buyurcu");
    }

    // Checks one run of purchase zones, where each zone leads to the next through NextLock. count
    // is the length the list must have, and sold is how many of its entries are real zones. A
    // wrong length ends the check at once, which also keeps the indexing below within the list.
    void chain(rt::Object& owner, const std::string& list_name, const std::vector<rt::Ref<rt::Object>>& zl,
               const std::vector<rt::Ref<rt::Object>>& items, const std::string& zone_name, int count,
               int sold) {
        if (static_cast<int>(zl.size()) != count) {
            fail(owner, list_name + " needs " + std::to_string(count) + " entries (found " +
                            std::to_string(zl.size()) + ")");
            return;
        }
        // Starts below zero so that a first price of 0 is accepted. An unset entry or one without
        // buyController leaves it alone, so the next zone is compared with the last price actually
        // read.
        int last_price = -1;
        for (int k = 0; k < count; ++k) {
            rt::Object* z = zl[k].get();
            const std::string at = list_name + "[" + std::to_string(k) + "]";
            if (!z) {
                fail(owner, at + " is not set");
                continue;
            }
            if (z->active_self() != (k == 0))
                fail(*z, at + (k == 0 ? " is the first zone of its chain and must start active"
                                      : " must start inactive"));
            if (k >= sold) continue;  // the "sold out" entry is not a zone
            if (z->name != zone_name) fail(*z, at + " must be named \"" + zone_name + "\"");
            auto* b = z->get_component<buyController>();
            if (!b) {
                fail(*z, at + " needs buyController");
                continue;
            }
            if (z->child_count() == 0 || !v_.has(*z->child(0), "Text3D"))
                fail(*z, at + ": its first child must be the price label (Text3D)");
            volume(*z, at);
            if (!b->MoneySpawn) fail(*z, at + ": buyController.MoneySpawn is not set");
            if (k < static_cast<int>(items.size()) && b->SellingItem.get() != items[k].get())
                fail(*z, at + ": SellingItem must be item " + std::to_string(k) + " of its list");
            rt::Object* next = k + 1 < count ? zl[k + 1].get() : nullptr;
            // With 9 entries of which 8 are sold, zone 7 must point to entry 8, the sold-out one;
            // where the list has no such entry, the last zone's NextLock must be null.
            if (b->NextLock.get() != next)
                fail(*z, "broken chain: " + at + ".NextLock must be " + list_name + "[" +
                             std::to_string(k + 1) + "]" + (next ? " \"" + next->name + "\"" : " (none)"));
            // The avatar stands in the zone it just bought from; the next one must not appear under it.
            if (k + 1 < sold && next)
                if (auto here = v_.trigger_box(*z), there = v_.trigger_box(*next); here && there) {
                    // With a radius of 0.35, a zone ending at x = 2.0 is widened to 2.35. A next
                    // zone starting at 2.3 overlaps it and is a breach; one starting at 2.5 is far
                    // enough.
                    const float r = avatar_radius();
                    const Footprint widened{here->min - glm::vec2(r), here->max + glm::vec2(r)};
                    if (widened.overlaps(*there))
                        fail(*next, list_name + "[" + std::to_string(k + 1) +
                                        "] lies within the avatar's reach of the zone before it: it would "
                                        "be bought on the spot");
                }
            // Equal prices are a breach too: 100 followed by 100 fails, 100 followed by 101
            // passes.
            if (b->price <= last_price)
                fail(*z, at + ": prices must grow along the chain (" + std::to_string(b->price) + " after " +
                             std::to_string(last_price) + ")");
            last_price = b->price;
        }
    }

    // The avatar's collider radius (its capsule), 0.35 where the scene gives none.
    float avatar_radius() const {
        // The default is used in two cases: when no tagged object has a CapsuleCollider, and when
        // the collider declares no radius.
        for (auto* o : all_)
            if (o->tag == "Player")
                if (const ComponentView* c = v_.component(*o, "CapsuleCollider"))
                    return c->fields.value("radius", 0.35f);
        return 0.35f;
    }

    void tutorial() {
        // A missing zone or controller counts as 0, so it does not raise a second breach here;
        // zones() reports it.
        auto price = [](rt::Object* z) {
            auto* b = z ? z->get_component<buyController>() : nullptr;
            return b ? b->price : 0;
        };
        // The sum must stay strictly below the starting money: 300 and 500 make 800 and fail, 300
        // and 499 pass.
        const int first = price(tutorial_locker_) + price(tutorial_bench_);
        if (first >= kStartMoney)
            fail("/objects", "the tutorial's first locker and bench press cost " + std::to_string(first) +
                                 ", not less than the starting 800");
        // A field that is not declared passes; only a declared value other than 0 is a breach.
        for (auto* o : with_type("TutorialManager"))
            if (auto* c = v_.component(*o, "TutorialManager");
                c && c->fields.contains("tutorialLevel") && c->fields["tutorialLevel"] != 0)
                fail(*o, "TutorialManager.tutorialLevel must start at 0");
        auto zones = with<tutorial1>();
        if (zones.size() < 5)
            fail("/objects",
                 "the tutorial needs at least 5 zones (tutorial1), found " + std::to_string(zones.size()));
        for (auto [o, z] : zones) {
            if (!z->tutorial2 || !z->tutorial3 || !z->tutorial4 || !z->tutorialManager || !z->tutorialCanvas)
                fail(*o,
                     "a tutorial zone must set tutorial2, tutorial3, tutorial4, tutorialManager and "
                     "tutorialCanvas");
            volume(*o, "tutorial zone");
        }
    }

    void player_and_camera() {
        for (auto* o : all_) {
            if (o->tag != "Player") continue;
            auto* p = o->get_component<PlayerController>();
            if (!p) {
                fail(*o, "the avatar needs PlayerController");
                continue;
            }
            // The null test comes first because the reference is dereferenced to look for the
            // Joystick on the object it points to.
            if (!p->joystick || !v_.has(*p->joystick, "Joystick"))
                fail(*o, "PlayerController.joystick must be the object with the Joystick");
            if (!p->HadiHadiButton) fail(*o, "PlayerController.HadiHadiButton is not set");
            if (!p->MoneyMoneySpawn || !p->DrinkMoneySpawn)
                fail(*o, "PlayerController needs MoneyMoneySpawn and DrinkMoneySpawn");
            for (const char* t : {"Rigidbody", "CapsuleCollider"})
                if (!v_.has(*o, t)) fail(*o, std::string("the avatar needs a ") + t);
            expect_graph(*o, "anims/Player", "the avatar");
        }
        for (auto [o, k] : with<KameraKonum>()) {
            // The size test must stay first: it stops the evaluation before views[0] and views[1]
            // are read from a shorter list.
            if (k->views.size() != 2 || !k->views[0] || !k->views[1])
                fail(*o, "KameraKonum.views needs [normal, help]");
            if (k->transitionSpeed <= 0) fail(*o, "KameraKonum.transitionSpeed must be above 0");
        }
    }

    void controls() {
        struct Control {
            const char* name;
            const char* method;
            const char* or_method = nullptr;  // an end card may let play go on instead of restarting
        };
        // A null method, as for RestartButton, asks only for the Button itself, and or_method
        // names a second method accepted in place of the first.
        for (Control c : {Control{"StartButton", "OnPressStart"}, Control{"RestartButton", nullptr},
                          Control{"ContinueButton", "OnPressRestart", "OnPressContinue"},
                          Control{"SettingsButton", "OnPressSettingsButton"},
                          Control{"SoundButton", "OnPressSoundButton"},
                          Control{"VibrationButton", "OnPressVibrationButton"},
                          Control{"HadiHadiButton", "HadiHadi"}, Control{"HelpViewButton", "switchWiew"}}) {
            auto it = by_name_.find(c.name);
            if (it == by_name_.end()) {
                fail("/objects", std::string("no control named \"") + c.name + "\"");
                continue;
            }
            // Two objects share this name, one for each end card, so the name index is read
            // directly instead of through named(), which would report the second.
            if (std::string(c.name) == "ContinueButton" && it->second.size() != 2)
                fail(*it->second[0], "each end card needs its own \"ContinueButton\"");
            for (auto* o : it->second) {
                const ComponentView* b = v_.component(*o, "Button");
                if (!b) {
                    fail(*o, std::string("\"") + c.name + "\" needs a Button");
                    continue;
                }
                if (!c.method) continue;
                // In the loop below listener_ok() must stay on the left of ||: it reports faults
                // as it goes, and with bound first it would no longer run once one good listener
                // was found.
                bool bound = false;
                if (b->fields.contains("on_click") && b->fields["on_click"].is_array())
                    for (auto& l : b->fields["on_click"])
                        if (l.is_object() && (l.value("method", "") == c.method ||
                                              (c.or_method && l.value("method", "") == c.or_method)))
                            bound = listener_ok(*o, l) || bound;
                if (!bound)
                    fail(*o, std::string("\"") + c.name + "\" must be bound to " + c.method +
                                 (c.or_method ? std::string(" or ") + c.or_method : std::string()));
            }
        }
    }
    // The sample hint lies over the start button: it must let presses through, and the start of play closes
    // it, so that the first tap on a fresh install both closes the hint and starts.
    void sample_tutorial() {
        // A missing FadeGroup and a missing blocks_raycasts field both count as blocking, so the
        // panel passes only when the field is declared false.
        for (auto* o : with_type("TutorialPanel"))
            if (const ComponentView* g = v_.component(*o, "FadeGroup");
                !g || g->fields.value("blocks_raycasts", true))
                fail(*o, "the tutorial panel's FadeGroup must let presses through (blocks_raycasts false)");
        if (with_type("TutorialSample").empty()) return;
        bool closed = false;
        // One KillTutorial listener that passes listener_ok() is enough, on whichever LevelManager
        // it sits.
        for (auto* o : with_type("LevelManager"))
            if (const ComponentView* lm = v_.component(*o, "LevelManager");
                lm && lm->fields.contains("startEvent") && lm->fields["startEvent"].is_array())
                for (auto& l : lm->fields["startEvent"])
                    if (l.is_object() && l.value("method", "") == "KillTutorial")
                        closed = listener_ok(*o, l) || closed;
        if (!closed)
            fail("/objects",
                 "nothing closes the sample tutorial: bind LevelManager.startEvent to KillTutorial");
    }

    // The listener's target exists and one of its components has the method (stand-in types cannot tell).
    bool listener_ok(rt::Object& button, const json& l) {
        // The form is "@id" or "@id/path". For "@card/Panel/Close" the object with id "card" is
        // looked up first, and "Panel/Close" is then sought from it.
        std::string target = l.value("target", "");
        if (target.empty() || target[0] != '@') {
            fail(button, "a click listener needs a target \"@id\"");
            return false;
        }
        target = target.substr(1);
        rt::Object* t = v_.by_id(target.substr(0, target.find('/')));
        if (t && target.find('/') != std::string::npos) t = t->find(target.substr(target.find('/') + 1));
        if (!t) {
            fail(button, "the click listener's target \"@" + target + "\" is not in the scene");
            return false;
        }
        const std::string method = l.value("method", "");
        // An object the view does not know gives an empty component list and so ends in the breach
        // at the bottom.
        const ObjectView* ov = v_.find(t);
        bool pending = false;
        for (auto& c : ov ? ov->components : std::vector<ComponentView>{}) {
            const rt::TypeInfo* info = rt::registry().find(c.type);
            if (info && info->find_method(method)) return true;
            // A type that is not registered, or registered with no methods at all, cannot prove
            // the method absent. One such component is enough to accept the listener, but only
            // where the scene check allows pending types.
            if (!info || info->methods.empty()) pending = true;
        }
        if (pending && s_.allow_pending) return true;
        fail(button, "no component on \"" + t->name + "\" has the method " + method);
        return false;
    }

    // An object counts as active only if it and each of its ancestors are, so one inactive parent
    // takes its whole subtree out of the navigation geometry.
    static bool active_chain(const rt::Object& o) {
        for (const rt::Object* x = &o; x; x = x->parent())
            if (!x->active_self()) return false;
        return true;
    }
    // Anything but an array of three gives the fallback; the callers pass a centre of 0 and a size
    // of 1 for undeclared fields.
    static glm::vec3 vec3_of(const json& f, const char* key, glm::vec3 fallback) {
        if (!f.contains(key) || !f[key].is_array() || f[key].size() != 3) return fallback;
        return {f[key][0].get<float>(), f[key][1].get<float>(), f[key][2].get<float>()};
    }

#ifdef GF_CHECK_WITH_NAV
    // The real navigation surface of the scene as it starts: walkable boxes minus the static solid colliders
    // of active objects.
    bool reachability_on_surface() {
        // The result says whether this check took place, not whether it passed. False sends
        // reachability() on to its simpler test; true ends it, also when breaches were reported.
        if (!s_.world) return false;
        rt::NavGeometry geometry;
        for (auto* o : all_) {
            if (!active_chain(*o)) continue;
            // Colliders on walkable floors and on walkers themselves are left out, as they would
            // block the very ground they belong to.
            const bool walks = v_.has(*o, "NavWalkable") || v_.has(*o, "NavAgent");
            bool moving = false;
            // A Rigidbody on the object or on an ancestor means that the collider can move, so it
            // must not cut a fixed hole in the surface.
            for (const rt::Object* x = o; x; x = x->parent()) moving = moving || v_.has(*x, "Rigidbody");
            for (auto& c : v_.find(o)->components) {
                const json& f = c.fields;
                if (c.type == "NavWalkable")
                    geometry.add_floor_box(o->local_to_world(), vec3_of(f, "center", {}),
                                           vec3_of(f, "size", glm::vec3(1)));
                // An undeclared is_trigger counts as false and an undeclared enabled as true, so a
                // plain collider is an obstacle.
                if (walks || moving || f.value("is_trigger", false) || !f.value("enabled", true)) continue;
                if (c.type == "BoxCollider")
                    geometry.add_obstacle_box(o->local_to_world(), vec3_of(f, "center", {}),
                                              vec3_of(f, "size", glm::vec3(1)));
                if (c.type == "SphereCollider" || c.type == "CapsuleCollider") {
                    // Spheres and capsules are both reduced to a circle on the floor, their height
                    // ignored. The radius is multiplied by the x scale: 0.5 at scale 2 blocks a
                    // circle of radius 1.0.
                    const glm::vec3 p = o->transform_point(vec3_of(f, "center", {}));
                    geometry.add_obstacle_circle({p.x, p.z}, f.value("radius", 0.5f) * o->lossy_scale().x);
                }
            }
        }
        auto& nav = s_.world->service<rt::NavService>();
        // From here on the world's service holds this scene's surface in place of whatever it held
        // before.
        nav.rebuild_from(geometry);
        if (!nav.has_surface()) {
            fail("/objects", "the navigation surface could not be built from the NavWalkable boxes");
            return true;
        }
        // spawn_ is a floor point, so its y is the world z. It is read without a test because
        // reachability() calls this only when it is set.
        const glm::vec3 spawn(spawn_->x, 0, spawn_->y);
        for (auto* d : destinations_)
            if (!nav.is_reachable(spawn, d->position()))
                fail(*d, "customer destination \"" + d->name +
                             "\" is not reachable from the spawn point on the navigation surface");
        for (auto* e : with_type("ExitReach")) {
            if (!nav.is_reachable(spawn, e->position()))
                fail(*e, "the exit point is not reachable from the spawn point");
            for (auto* d : destinations_)
                if (!nav.is_reachable(d->position(), e->position()))
                    fail(*d, "the exit point is not reachable from \"" + d->name + "\"");
        }
        // Must follow the tests above: it can rebuild the service's surface with the cash desk
        // solid, on which the exit is meant to be out of reach. The empty geometry afterwards
        // replaces that surface again.
        journey_paths(nav, geometry);
        nav.rebuild_from(rt::NavGeometry{});
        return true;
    }

    // Where customers walk: checked on the surface as built, then with the cash desk made solid.
    void journey_paths(rt::NavService& nav, const rt::NavGeometry& geometry) {
        JourneyPlaces places;
        for (auto* t : with_type("TurnikeTransform"))
            if (t->child_count()) places.turnstile_head = t->child(0);
        for (auto* e : with_type("ExitReach")) places.exit = e;
        // These pairs and boxes come from stations(); calling this before it would leave both
        // lists empty and the walks to waiting spots unchecked.
        for (auto& [spot, arrival] : spot_arrivals_) places.spots.push_back({spot, arrival});
        for (auto& [arrival, box] : arrivals_) places.arrivals.emplace_back(arrival, box);
        // All children are taken here, whereas containers() stops at the first four.
        for (auto* d : with_type("DrinkTargets"))
            for (std::size_t i = 0; i < d->child_count(); ++i) places.drink_places.push_back(d->child(i));
        for (auto* r : with_type("SoyunmaOdasiTransform"))
            for (std::size_t i = 0; i < r->child_count(); ++i) places.room_places.push_back(r->child(i));
        rt::Object* desk = nullptr;
        // The last "Kasa" with a trigger box is used; an absent name gives an empty loop and
        // leaves desk null, which ends the method after the first check.
        for (auto* k : by_name_["Kasa"])
            if (auto box = v_.trigger_box(*k)) {
                desk = k;
                places.cash_desk = k;
                places.cash_desk_box = *box;
            }
        const JourneyFail report = [this](const rt::Object& o, const std::string& m) { fail(o, m); };
        check_journey_paths(*nav.surface(), places, report);
        if (!desk) return;
        const ComponentView* box = v_.component(*desk, "BoxCollider");
        if (!box) return;
        // The copy keeps the caller's geometry as built. The path check above has to be finished
        // first, because rebuild_from() replaces the surface it was given.
        rt::NavGeometry blocked = geometry;
        blocked.add_obstacle_box(desk->local_to_world(), vec3_of(box->fields, "center", {}),
                                 vec3_of(box->fields, "size", glm::vec3(1)));
        nav.rebuild_from(blocked);
        if (nav.has_surface()) check_no_route_skips_the_desk(*nav.surface(), places, report);
    }
#else
    bool reachability_on_surface() {
        return false;
    }
#endif

    void reachability() {
        // spawn_ is tested first because reachability_on_surface() reads it untested. The code
        // below handles the remaining cases: no spawn point, no world or no navigation service in
        // the build.
        if (spawn_ && reachability_on_surface()) return;
        // The navigation surface is the union of the NavWalkable boxes; every place a customer is sent to
        // must be on it and in the piece the customers' spawn point is on.
        std::vector<Footprint> walk;
        for (auto* o : with_type("NavWalkable")) {
            const ComponentView* c = v_.component(*o, "NavWalkable");
            json f = c->fields;
            glm::vec3 center(0), size(1);
            if (f.contains("center") && f["center"].size() == 3)
                center = {f["center"][0].get<float>(), f["center"][1].get<float>(),
                          f["center"][2].get<float>()};
            if (f.contains("size") && f["size"].size() == 3)
                size = {f["size"][0].get<float>(), f["size"][1].get<float>(), f["size"][2].get<float>()};
            // Two opposite corners are carried into world space and then sorted, since a mirrored
            // scale or a half turn can swap which is the smaller.
            const glm::vec3 a = o->transform_point(center - size * 0.5f),
                            b = o->transform_point(center + size * 0.5f);
            walk.push_back(
                {{std::min(a.x, b.x), std::min(a.z, b.z)}, {std::max(a.x, b.x), std::max(a.z, b.z)}});
        }
        if (walk.empty()) {
            fail("/objects", "no NavWalkable surface: customers cannot walk anywhere");
            return;
        }
        std::vector<int> piece(walk.size(), -1);
        // Marks with one id all boxes that touch, directly or through others. Each box is grown by
        // 1 cm before the overlap test: boxes covering x 0 to 4 and 4.005 to 8 join, while a gap
        // of 2 cm keeps them apart. The first line ends the recursion at boxes already marked.
        std::function<void(std::size_t, int)> flood = [&](std::size_t i, int id) {
            if (piece[i] != -1) return;
            piece[i] = id;
            for (std::size_t j = 0; j < walk.size(); ++j) {
                Footprint grown{walk[i].min - 0.01f, walk[i].max + 0.01f};
                if (grown.overlaps(walk[j])) flood(j, id);
            }
        };
        for (std::size_t i = 0; i < walk.size(); ++i) flood(i, static_cast<int>(i));
        // Where boxes overlap, the first one found will do, because overlapping boxes share one
        // piece. -1 means the point is on none.
        auto piece_of = [&](glm::vec2 p) {
            for (std::size_t i = 0; i < walk.size(); ++i)
                if (walk[i].contains(p)) return piece[i];
            return -1;
        };
        if (!spawn_) return;
        const int home = piece_of(*spawn_);
        if (home < 0) fail("/objects", "the customers' spawn point is off the navigation surface");
        auto reach = [&](rt::Object& o, const std::string& what) {
            // home < 0 is tested as well because a place off the surface also gives -1, which
            // would match a spawn point that is off it. With such a spawn point each place is
            // reported.
            if (piece_of(floor_point(o)) != home || home < 0)
                fail(o, what + " \"" + o.name + "\" is not reachable on the navigation surface");
        };
        for (auto* d : destinations_) reach(*d, "customer destination");
        for (auto* o : with_type("ExitReach")) reach(*o, "the exit point");
    }

    float customer_speed() const {
        return s_.customer_speed;
    }

    static const std::vector<rt::Ref<rt::Object>>* station_list(GymAletleri& g, const StationFamily& f) {
        return &g.stations(f);
    }
    static const std::vector<rt::Ref<rt::Object>>* model_list(TrainingModels& t, const StationFamily& f) {
        return &t.models(f);
    }
    static const std::vector<rt::Ref<rt::Object>>& zone_list(BuyGymAletController& b,
                                                             const StationFamily& f) {
        return b.zones(f);
    }

    const SceneUnderCheck& s_;
    const ContentView& v_;
    BreachList& b_;
    Objects all_;
    std::map<std::string, Objects> by_name_;
    std::optional<Footprint> room_, exit_volume_;
    // These are floor points, so y holds the world z. They stay empty when the scene sets no such
    // point.
    std::optional<glm::vec2> exit_point_, spawn_;
    rt::Object* tutorial_locker_ = nullptr;
    rt::Object* tutorial_bench_ = nullptr;
    Objects destinations_;
    std::vector<std::pair<rt::Object*, Footprint>> arrivals_, helps_;
    std::vector<std::pair<rt::Object*, rt::Object*>> spot_arrivals_;  // waiting spot, its arrival volume
};

}  // namespace

void check_scene_contract(const SceneUnderCheck& scene, BreachList& breaches) {
    SceneRules rules(scene, breaches);
    rules.run();
}

void check_customer_prefab(const ContentView& view, rt::Object& c, BreachList& b) {
    // Breaches are placed on the prefab's root object, even when the fault lies in a child.
    auto fail = [&](const std::string& m) { b.at(view, c, "prefabs/BoyCustomer: " + m); };
    if (c.tag != "Customer") fail("the customer must carry the tag \"Customer\"");
    for (const char* t : {"ActiveBoyController", "NavAgent", "Animator", "CapsuleCollider", "Rigidbody"})
        if (!view.has(c, t)) fail(std::string("needs a ") + t);
    // A missing component was reported by the loop above, so the null test here avoids a second
    // breach for it. An undeclared is_kinematic counts as false and fails.
    if (auto* rb = view.component(c, "Rigidbody"); rb && rb->fields.value("is_kinematic", false) != true)
        fail("its Rigidbody must be kinematic");
    if (auto* a = view.component(c, "Animator"); a && a->fields.value("graph", "") != "anims/Customer")
        fail("its Animator graph should be \"anims/Customer\"");
    // Only the first child is searched, so a bar elsewhere in the prefab does not count; a prefab
    // without children leaves 0 and fails.
    int bars = 0;
    if (c.child_count())
        each(*c.child(0), [&](rt::Object& x) { bars += view.has(x, "ProgressBar") ? 1 : 0; });
    if (bars != 1)
        fail("its first child (the bar holder) must hold exactly one ProgressBar (found " +
             std::to_string(bars) + ")");
    auto* w = c.get_component<ActiveBoyController>();
    if (!w) return;
    if (w->emojiler.size() < 5) fail("ActiveBoyController.emojiler needs at least 5 effects");
    for (auto& e : w->emojiler)
        if (!e || !view.has(*e, "ParticleEffect"))
            fail("every emoji must be an object with a ParticleEffect");
    if (!w->tranformParticle || !view.has(*w->tranformParticle, "ParticleEffect"))
        fail("tranformParticle must be an object with a ParticleEffect");
    if (!w->characterGym || !w->ustdegistirmeComp) {
        fail("characterGym and ustdegistirmeComp must be set");
        return;
    }
    // The component is sought through both references, and the further checks read the one on
    // ustdegistirmeComp.
    auto* u = w->ustdegistirmeComp->get_component<UstDegistirme>();
    if (!u || !w->characterGym->get_component<UstDegistirme>()) {
        fail("the body model must carry UstDegistirme");
        return;
    }
    if (!u->GirlHair || !u->BoyHair) fail("UstDegistirme needs GirlHair and BoyHair");
    for (auto* hair : {u->GirlHair.get(), u->BoyHair.get()})
        if (hair && hair->active_self()) fail("both hair objects must start hidden");
    if (u->SporcuErkek.empty() || u->SporcuKiz.empty() || u->DisariErkek.empty() || u->DisariKiz.empty())
        fail("UstDegistirme needs its four material lists");
    if (!view.has(*w->ustdegistirmeComp, "SkinnedMeshRenderer"))
        fail("the body model needs the SkinnedMeshRenderer its outfits replace");
}

void check_named_methods(BreachList& b) {
    struct Need {
        const char* type;
        std::string name;
        bool routine;
    };
    // These names are plain text where they are used, so renaming a method still compiles and
    // breaks only when the game runs. An entry here makes the rename show up in the check. The
    // flag says whether the name is looked up as a routine or as a method.
    std::vector<Need> needs = {
        {"TurnikeController", "geciktir", false},     {"TurnikeController", "CreateCustomer", false},
        {"TurnikeController", "MusteriCreate", true}, {"ActiveBoyController", "geciktir", false},
        {"buyController", "Geciktir", false},         {"PlayerController", "DrinkSonrasiGezmeGecikme", false},
        {"PlayerController", "HadiHadi", false},      {"GirlCustomerController", "SetFalse", false},
        {"KameraKonum", "helpWiew", false},           {"KameraKonum", "firstWiew", false},
        {"KameraKonum", "switchWiew", false}};
    // Each training model's name must also be a method of ActiveBoyController, so a new family, or
    // a longer one, needs methods of those names.
    for (const StationFamily& f : kStationFamilies)
        for (int k = 0; k < f.size; ++k) needs.push_back({"ActiveBoyController", f.model_name(k), false});
    for (auto& n : needs) {
        const rt::TypeInfo* info = rt::registry().find(n.type);
        // File and path are empty because the fault is in registered code and not in content. The
        // continue avoids a lookup on a null type.
        if (!info) {
            b.add("", "", std::string("the component type '") + n.type + "' is not registered");
            continue;
        }
        if (n.routine ? !info->find_routine(n.name) : !info->find_method(n.name))
            b.add("", "",
                  std::string(n.type) + " has no " + (n.routine ? "routine" : "method") + " named \"" +
                      n.name + "\", which is scheduled or bound by that name");
    }
}

}  // namespace gymfloor
