/*
 * Checks a built scene against what the game code relies on (names, tags, wiring, trigger volumes,
 * prices, loadable assets) and adds each mismatch to a BreachList instead of stopping at the
 * first. scene_rules() hands out a table of named functions, each taking the scene and the list;
 * most go through run<>, which builds a fresh ContractRules for one section, so sections share
 * just the scene and the list. Where an object is missing, checks that depend on it are skipped.
 * check_customer_prefab() and check_named_methods() are separate entry points for the customer
 * prefab and the type registry, and need no CheckedScene.
 */
#include "app/content_check/content_check_rules.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "app/content_check/content_check_layout.hpp"
#include "customers/active_boy_controller.hpp"
#include "customers/door_controller.hpp"
#include "customers/drink_targets.hpp"
#include "customers/turnike_controller.hpp"
#include "customers/tutorial_manager.hpp"
#include "customers/tutorial_zone.hpp"
#include "customers/ust_degistirm2.hpp"
#include "customers/ust_degistirme.hpp"
#include "frame/contract.hpp"
#include "frame/level_manager.hpp"
#include "frame/sound_manager.hpp"
#include "player/biriken_para_script.hpp"
#include "player/buy_controller.hpp"
#include "player/buy_gym_alet_controller.hpp"
#include "player/gym_aletleri.hpp"
#include "player/kamera_konum.hpp"
#include "player/player_controller.hpp"
#include "runtime/anim/animator.hpp"
#include "runtime/audio/audio_service.hpp"
#include "runtime/content/resources.hpp"
#include "runtime/fx/material.hpp"
#include "runtime/physics/collider.hpp"
#include "runtime/reflect/bound_methods.hpp"
#include "runtime/reflect/registry.hpp"
#include "runtime/reflect/values.hpp"
#include "runtime/ui/button.hpp"
#include "runtime/ui/fade_group.hpp"
#include "stations/girl_customer_controller.hpp"
#include "stations/station_families.hpp"
#include "stations/training_models.hpp"

namespace gymfloor {

namespace {

namespace contract = QelTemplate::contract;
using Objects = std::vector<rt::Object*>;

// Exclusive upper bound for the tutorial's first two purchases together. The message in tutorial()
// spells the amount out as text, so a new value has to be entered there too.
constexpr float kStartMoney = 800;
// Multiplied by the customers' walking speed in stations(), this gives the longest way out of an
// arrival volume that is still accepted.
constexpr float kReleaseSeconds =
    1.0f;  // an arrival volume must be left this fast (its collider returns at 1.5 s)

// Depth first, parent before children, siblings in child order, starting with `o` itself.
// check_model() depends on this order to tell which ParticleEffect comes first. Active state plays
// no part, so hidden objects are visited too.
void each(rt::Object& o, const std::function<void(rt::Object&)>& fn) {
    fn(o);
    for (auto& c : o.children()) each(*c, fn);
}

std::string in_quotes(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// Whether content bound `method` (of a component that still lives) in this list.
bool binds(const std::vector<rt::BoundMethod>& list, std::string_view method) {
    // The component is tested before the name, so a listener whose component is gone does not
    // count as bound. An empty list gives false, which callers report as a missing binding.
    return std::any_of(list.begin(), list.end(),
                       [&](const rt::BoundMethod& m) { return m.component && m.method == method; });
}

// Gives the registered name of an enum value, or its number as text when the enum or the value is
// not registered. The fallback matters to check_model(): a number does not equal an exercise name,
// so an unregistered state is reported as a wrong exercise rather than ending the check.
template <class E>
std::string enum_name(E value) {
    // Values are compared as long long because the registry holds values of different enum types
    // in one form. Should two names share a value, the first one listed is returned.
    if (const rt::EnumInfo* info = rt::enums().find(typeid(E)))
        for (auto& [name, v] : info->values)
            if (v == static_cast<long long>(value)) return name;
    return std::to_string(static_cast<long long>(value));
}

// What every rule of the contract shares: reporting and finding things in the built scene.
class ContractRules {
  public:
    // Keeps references to both arguments, so the scene and the list must outlive this object.
    // run<> meets that by using a temporary within a single call.
    ContractRules(const CheckedScene& s, BreachList& b) : s_(s), b_(b) {}

    void singletons();
    void tags_and_volumes();
    void containers();
    void stations();
    void zones();
    void tutorial();
    void avatar_and_camera();
    void controls();
    void sample_tutorial();
    void sound_entries();

  private:
    // This form is for what cannot be pinned on an existing object, such as something absent or a
    // wrong total; callers then pass "/objects" as the path. The other two forms locate the breach
    // at the object or component itself.
    void fail(const std::string& path, const std::string& msg) { b_.add(s_.file(), path, msg); }
    void fail(const rt::Object& o, const std::string& msg) { b_.at(o, msg); }
    void fail(const rt::Component& c, const std::string& msg) { b_.at(c, msg); }

    template <class T>
    std::vector<std::pair<rt::Object*, T*>> with() const {
        return s_.with<T>();
    }
    template <class T>
    T* first() const {
        // Null when no object carries T. Duplicates are ignored here, because singletons() already
        // reports them for the three types fetched this way.
        auto found = s_.with<T>();
        return found.empty() ? nullptr : found.front().second;
    }
    // The one object carrying `type`; reports none or several.
    rt::Object* single(const std::string& type) {
        // Adds one breach for each extra carrier: with three carriers, the second and the third
        // are each reported and the first is returned.
        auto found = s_.with_type(type);
        if (found.empty()) fail("/objects", "no object carries " + type + " (the scene needs exactly one)");
        for (std::size_t i = 1; i < found.size(); ++i)
            fail(*found[i], "a second " + type + " (the scene needs exactly one)");
        return found.empty() ? nullptr : found.front();
    }
    // Looks a name up in the whole scene. Unlike single(), it adds one breach however many
    // duplicates exist, and still returns the first object so that the caller can go on checking
    // it. Null means that the absence has been reported.
    rt::Object* named(std::string_view name, const std::string& what) {
        const Objects& found = s_.named(name);
        if (found.empty()) {
            fail("/objects", "no object named " + in_quotes(name) + " (" + what + ")");
            return nullptr;
        }
        if (found.size() > 1) fail(*found[1], "a second object named " + in_quotes(name) + " (" + what + ")");
        return found.front();
    }
    // Reports a missing trigger and returns nothing in that case. Many callers want just the
    // report and drop the footprint; where a lookup must stay silent, trigger_footprint() is
    // called directly.
    std::optional<rt::Footprint> volume(rt::Object& o, const std::string& what) {
        auto fp = trigger_footprint(o);
        if (!fp) fail(o, what + " needs an enabled trigger collider (is_trigger true)");
        return fp;
    }
    // The changing-room volume: the one object tagged SoyunmaOdasi.
    std::optional<rt::Footprint> room() const {
        // Stays silent, since tags_and_volumes() reports a missing tag, a duplicate or a missing
        // trigger. The first tagged object decides: if it has no usable trigger the result is
        // empty, even when a later one has.
        for (auto* o : s_.objects())
            if (o->tag == contract::tags::SoyunmaOdasi) return trigger_footprint(*o);
        return std::nullopt;
    }
    // Counts objects rather than components, and includes `o` itself: an object carrying the type
    // twice still counts as one.
    int count_in_hierarchy(rt::Object& o, const std::string& type) {
        int n = 0;
        each(o, [&](rt::Object& x) { n += has_type(x, type) ? 1 : 0; });
        return n;
    }
    // At most one breach per call: a missing Animator is blamed on the object, a wrong graph on
    // the Animator.
    void expect_graph(rt::Object& o, const std::string& graph, const std::string& what) {
        const auto* a = o.get_component<rt::Animator>();
        if (!a)
            fail(o, what + " needs an Animator");
        else if (a->graph != graph)
            fail(*a,
                 what + "'s Animator graph should be " + in_quotes(graph) + ", found " + in_quotes(a->graph));
    }
    void check_model(rt::Object& model, const StationFamily& f, int k);
    // Checks one purchase chain. `zl` holds the zones in buying order and `items` what they sell,
    // index by index. `count` is the required length of `zl`, and the first `sold` entries are
    // real zones; anything after them is a "sold out" marker. With count 9 and sold 8, entries 0
    // to 7 are zones and entry 8 is the marker.
    void chain(rt::Object& owner, const std::string& list_name, const std::vector<rt::Ref<rt::Object>>& zl,
               const std::vector<rt::Ref<rt::Object>>& items, std::string_view zone_name, int count,
               int sold);
    float avatar_radius() const;

    const CheckedScene& s_;
    BreachList& b_;
};

void ContractRules::singletons() {
    static const char* const kOnce[] = {
        "GameManager",       "DataManager",  "LevelManager",      "UIManager",        "SoundManager",
        "DelayManager",      "InputManager", "CameraManager",     "GymAletleri",      "BuyGymAletController",
        "birikenParaScript", "KameraKonum",  "TurnikeController", "TurnikeTransform", "SoyunmaOdasiTransform",
        "DrinkTargets",      "ExitReach",    "TutorialManager",   "TrainingModels",   "Manager"};
    // The returned object is not needed here; the call is made for the breaches it adds.
    for (const char* t : kOnce) single(t);
    // DataManager is read by GameManager and SoundManager when they are created.
    const Objects& all = s_.objects();
    // Position of the first carrier in the scene's object list, or -1 when there is none. The list
    // order stands for the order of creation in the test below.
    auto order = [&](const std::string& type) {
        for (std::size_t i = 0; i < all.size(); ++i)
            if (has_type(*all[i], type)) return static_cast<long>(i);
        return -1L;
    };
    // Absent types are skipped because single() has just reported them. With DataManager at index
    // 5 and GameManager at index 2, GameManager is reported. Equal indexes pass, so one object may
    // carry both.
    const long data = order("DataManager");
    for (const char* reader : {"GameManager", "SoundManager"})
        if (data >= 0 && order(reader) >= 0 && order(reader) < data)
            fail(*all[static_cast<std::size_t>(order(reader))],
                 std::string(reader) + " comes before DataManager, which it reads when created");
}

void ContractRules::tags_and_volumes() {
    // Tagged objects are collected first and judged after the loop, because the rule is about how
    // many there are.
    Objects players, rooms;
    for (auto* o : s_.objects()) {
        if (o->tag == contract::tags::Player) players.push_back(o);
        if (o->tag == contract::tags::SoyunmaOdasi) rooms.push_back(o);
        // Walking customers come from a prefab, so an object already in the scene with this tag is
        // a breach. check_customer_prefab() requires the same tag on the prefab.
        if (o->tag == contract::tags::Customer)
            fail(*o, "only walking customers (" + std::string(contract::resources::BoyCustomer) +
                         ") carry the tag " + in_quotes(contract::tags::Customer));
    }
    if (players.size() != 1)
        fail("/objects", "exactly one object must carry the tag " + in_quotes(contract::tags::Player) +
                             " (found " + std::to_string(players.size()) + ")");
    // The trigger is examined only when there is exactly one candidate; otherwise it is unclear
    // which object is meant, and the wrong count is the finding.
    if (rooms.size() != 1)
        fail("/objects", "exactly one changing-room volume must carry the tag " +
                             in_quotes(contract::tags::SoyunmaOdasi) + " (found " +
                             std::to_string(rooms.size()) + ")");
    else
        volume(*rooms[0], "the changing room");
    const std::string kasa_name = in_quotes(contract::volumes::Kasa);
    // The trigger, the component and its fields are checked independently, so one pass can report
    // several problems of the desk.
    if (auto* kasa = named(contract::volumes::Kasa, "the cash desk volume")) {
        volume(*kasa, kasa_name);
        auto* desk = kasa->get_component<birikenParaScript>();
        if (!desk) fail(*kasa, kasa_name + " must carry birikenParaScript");
        if (desk) {
            if (desk->paralar.size() != 5) fail(*desk, "birikenParaScript.paralar needs the 5 money stacks");
            for (auto& st : desk->paralar)
                if (st && st->active_self()) fail(*st, "money stacks start hidden");
            if (!desk->BirikenParaSpawn || !desk->MoneyMoneySpawn)
                fail(*desk, "birikenParaScript needs BirikenParaSpawn and MoneyMoneySpawn");
        }
    }
    if (auto* d = named(contract::volumes::Drink, "the player's drink spot"))
        volume(*d, in_quotes(contract::volumes::Drink));
    if (auto* d = named(contract::volumes::DrinkTargets, "the drink-bar area")) {
        volume(*d, in_quotes(contract::volumes::DrinkTargets));
        if (!d->get_component<DrinkTargets>())
            fail(*d, "the object " + in_quotes(contract::volumes::DrinkTargets) +
                         " must carry the DrinkTargets component");
    }
    // Stays empty when the exit object or its trigger is missing. That has been reported by then,
    // and the ExitReach test at the end of this method is skipped instead of failing for the same
    // cause.
    std::optional<rt::Footprint> exit_volume;
    if (auto* e = named(contract::volumes::CustomerExit, "the exit volume"))
        exit_volume = volume(*e, in_quotes(contract::volumes::CustomerExit));
    for (std::string_view door : {contract::doors::GymDoor, contract::doors::GymDoor2})
        if (auto* d = named(door, "a gym door")) {
            volume(*d, in_quotes(door));
            auto* c = d->get_component<DoorController>();
            if (!c)
                fail(*d, in_quotes(door) + " must carry DoorController");
            else if (!c->kapi1 || !c->kapi2)
                fail(*c, "DoorController needs both leaves, kapi1 and kapi2");
        }
    // Goes over every TurnikeController, so a surplus one, which singletons() reports, has its
    // fields checked as well.
    for (auto [o, t] : with<TurnikeController>()) {
        volume(*o, "the turnstile");
        if (!t->CustomerSpawn) fail(*t, "TurnikeController.CustomerSpawn is not set");
        if (!t->kapasitedoluanim)
            fail(*t, "TurnikeController.kapasitedoluanim (the capacity sign) is not set");
        else
            expect_graph(*t->kapasitedoluanim, "anims/CapacitySign", "the capacity sign");
        if (!t->kapasitedolutext) fail(*t, "TurnikeController.kapasitedolutext is not set");
        if (t->icerdekiMusteriSayisi != 0) fail(*t, "icerdekiMusteriSayisi must start at 0");
    }
    for (auto* e : s_.with_type("ExitReach"))
        if (exit_volume && !exit_volume->contains(floor_point(*e)))
            fail(*e, "the exit point must lie inside the " + in_quotes(contract::volumes::CustomerExit) +
                         " volume, or leaving customers never reach it");
}

// Makes sure that the parents whose children serve as places have enough of them. Position in the
// child list gives a place its number, and surplus children are accepted.
void ContractRules::containers() {
    struct Need {
        const char* type;
        std::size_t count;
        const char* what;
    };
    // Fetched once, before the loop. When it is empty, the position test is left out but the child
    // counts are still checked.
    const auto room_volume = room();
    for (Need n : {Need{"TurnikeTransform", 3, "turnstile queue points"},
                   Need{"SoyunmaOdasiTransform", 4, "changing-room places"},
                   Need{"DrinkTargets", 4, "drink-bar places"}}) {
        for (auto* o : s_.with_type(n.type)) {
            if (o->child_count() < n.count)
                fail(*o, std::string(n.type) + " needs " + std::to_string(n.count) + " children as its " +
                             n.what + " (found " + std::to_string(o->child_count()) + ")");
            if (std::string(n.type) != "SoyunmaOdasiTransform" || !room_volume) continue;
            // Bounded by both numbers: a container with too few children is not read past its end,
            // and children beyond the required four are not tested. The volume is shrunk by 0.3
            // first, so a place must lie clearly inside: one just 0.2 from the edge is reported.
            for (std::size_t i = 0; i < o->child_count() && i < n.count; ++i)
                if (!room_volume->grown(-0.3f).contains(floor_point(*o->child(i))))
                    fail(*o->child(i), "changing-room place " + std::to_string(i) + " lies outside the " +
                                           in_quotes(contract::tags::SoyunmaOdasi) + " volume");
        }
    }
}

// Works in two passes. The first walks every family and index, checks each station with its
// waiting spot, volumes and model, and collects the footprints it finds. The second compares the
// collected footprints, which is possible only once all stations have been visited.
void ContractRules::stations() {
    GymAletleri* gym = first<GymAletleri>();
    TrainingModels* models = first<TrainingModels>();
    const float speed = s_.customer_speed;
    // Hold only volumes with a usable trigger, so the overlap pass needs no further tests for
    // missing ones.
    std::vector<std::pair<rt::Object*, rt::Footprint>> arrivals, helps;
    for (const StationFamily& f : kStationFamilies) {
        // Null when the owning component is absent. The checks below then stay quiet about that
        // list, as singletons() has reported its owner.
        const std::vector<rt::Ref<rt::Object>>* list = gym ? &gym->stations(f) : nullptr;
        const std::vector<rt::Ref<rt::Object>>* mlist = models ? &models->models(f) : nullptr;
        // A wrong length does not end the loop. A list of 4 for a family of 6 gives this breach
        // and then "[4] is not set" and "[5] is not set"; a list of 7 gives this one alone, since
        // the loop stops at the family's size.
        if (list && static_cast<int>(list->size()) != f.size)
            fail(*gym, "GymAletleri." + std::string(f.station_list) + " needs " + std::to_string(f.size) +
                           " stations");
        if (mlist && static_cast<int>(mlist->size()) != f.size)
            fail(*models, "TrainingModels." + std::string(f.model_list) + " needs " + std::to_string(f.size) +
                              " models");
        for (int k = 0; k < f.size; ++k) {
            rt::Object* st = list && k < static_cast<int>(list->size()) ? (*list)[k].get() : nullptr;
            const std::string label = std::string(f.key) + " " + std::to_string(k);
            if (!st) {
                if (list)
                    fail(*gym, "GymAletleri." + std::string(f.station_list) + "[" + std::to_string(k) +
                                   "] is not set");
                // Everything after this is tied to the station, so its arrival volume, help zone
                // and model are not looked at either.
                continue;
            }
            if (st->active_self())
                fail(*st, label + " must start inactive (the rebuild shows bought stations)");
            if (!has_type(*st, std::string(f.record_type)))
                fail(*st, label + " needs its occupancy record " + std::string(f.record_type));
            // Child order is part of the contract: only child 0 is accepted as the waiting spot,
            // even if a later child carries DoluController.
            rt::Object* spot = st->child_count() ? st->child(0) : nullptr;
            if (!spot || !has_type(*spot, "DoluController")) {
                fail(*st, label + ": its first child must be the waiting spot, carrying DoluController");
                // Cleared so that the position and size tests further down, which measure from the
                // spot, are not run against an unrelated object.
                spot = nullptr;
            } else {
                volume(*spot, label + "'s waiting spot");
            }
            // The arrival volume is found by its name across the scene, not through the station's
            // children, which is why its place in the hierarchy is tested separately below.
            if (auto* arr = named(f.station_name(k), label + "'s arrival volume")) {
                if (auto fp = volume(*arr, "arrival volume " + in_quotes(arr->name))) {
                    arrivals.push_back({arr, *fp});
                    // The spot must lie at least 0.1 inside the edge; one exactly on the border
                    // would be reported.
                    if (spot && !fp->grown(-0.1f).contains(floor_point(*spot)))
                        fail(*arr, "waiting spot of " + label + " lies outside its arrival volume " +
                                       in_quotes(arr->name));
                    if (spot) {
                        // The farthest corner of the volume's bound from the spot, walked at the customers'
                        // speed.
                        const glm::vec2 p = floor_point(*spot);
                        // Used as two opposite corners, (x, y) and (z, w). Combining their
                        // coordinates gives the four corners, of which the farthest from the spot
                        // is the longest straight way out.
                        const glm::vec4 b = fp->bounds();
                        float far = 0;
                        for (glm::vec2 c : {glm::vec2(b.x, b.y), glm::vec2(b.z, b.y), glm::vec2(b.x, b.w),
                                            glm::vec2(b.z, b.w)})
                            far = std::max(far, glm::length(c - p));
                        // The 0.3 is a margin added to the distance. At speed 3 the limit is 3.0:
                        // with the spot in the middle of a 4 by 4 volume the corner is 2.83 away,
                        // 3.13 with the margin, and is reported. A 3.5 by 3.5 volume gives 2.47,
                        // or 2.77 with the margin, and passes.
                        if (far + 0.3f > speed * kReleaseSeconds)
                            fail(*arr, "arrival volume " + in_quotes(arr->name) +
                                           " is too large: a released walker needs more than " +
                                           std::to_string(kReleaseSeconds) + " s to leave it");
                    }
                }
                // The station may carry the volume itself or have it at any depth below.
                if (!arr->is_child_of(*st) && arr != st)
                    fail(*arr, "arrival volume " + in_quotes(arr->name) + " should belong to " + label);
            }
            if (auto* help = named(f.help_name(k), label + "'s help zone"))
                if (auto fp = volume(*help, "help zone " + in_quotes(help->name)))
                    helps.push_back({help, *fp});
            // Same pattern as for the stations: an index past the end of the list and an empty
            // entry both give null and are reported as not set.
            rt::Object* model = mlist && k < static_cast<int>(mlist->size()) ? (*mlist)[k].get() : nullptr;
            if (!model) {
                if (mlist)
                    fail(*models, "TrainingModels." + std::string(f.model_list) + "[" + std::to_string(k) +
                                      "] is not set");
                continue;
            }
            check_model(*model, f, k);
        }
    }
    // Arrival volumes lie apart from each other, from the help zones and from the other named places.
    const auto room_volume = room();
    // `j` starts after `i`, so each pair is compared once and no volume is compared with itself.
    // The breach is placed on the later of the two.
    for (std::size_t i = 0; i < arrivals.size(); ++i) {
        auto& [arrival, box] = arrivals[i];
        for (std::size_t j = i + 1; j < arrivals.size(); ++j)
            if (rt::overlaps(box, arrivals[j].second))
                fail(*arrivals[j].first, "arrival volume " + in_quotes(arrivals[j].first->name) +
                                             " overlaps " + in_quotes(arrival->name));
        // Every help zone is compared with every arrival volume, including that of its own
        // station.
        for (auto& [h, fp] : helps)
            if (rt::overlaps(box, fp))
                fail(*h, "help zone " + in_quotes(h->name) + " overlaps arrival volume " +
                             in_quotes(arrival->name) + ": the player would stand in customers' way");
        // Looks the places up through s_.named() and trigger_footprint(), which report nothing,
        // because tags_and_volumes() already covers their absence. With named() the same breach
        // would be repeated for every arrival volume.
        for (std::string_view name : {contract::volumes::Kasa, contract::volumes::Drink,
                                      contract::volumes::DrinkTargets, contract::volumes::CustomerExit})
            for (auto* o : s_.named(name))
                if (auto fp = trigger_footprint(*o); fp && rt::overlaps(*fp, box))
                    fail(*arrival,
                         "arrival volume " + in_quotes(arrival->name) + " overlaps " + in_quotes(name));
        if (room_volume && rt::overlaps(*room_volume, box))
            fail(*arrival, "arrival volume " + in_quotes(arrival->name) + " overlaps the changing room");
    }
}

// Checks the model standing at index `k` of a family's list. Name and exercise are both derived
// from the family, so a model placed in the wrong list or slot shows up here.
void ContractRules::check_model(rt::Object& model, const StationFamily& f, int k) {
    const std::string label = std::string(f.key) + " " + std::to_string(k);
    const std::string name = in_quotes(model.name);
    if (model.name != f.model_name(k))
        fail(model, "training model of " + label + " must be named " + in_quotes(f.model_name(k)));
    if (model.active_self()) fail(model, "training model " + name + " must start inactive");
    auto* g = model.get_component<GirlCustomerController>();
    if (!g) {
        fail(model, "training model " + name + " needs GirlCustomerController");
        // Ends the check of this model: progress bar, effects and Animator are examined only once
        // the controller is there.
        return;
    }
    // Compared as text, since the family names its exercise by the enum's registered name.
    if (enum_name(g->customerState) != f.exercise)
        fail(*g, "training model " + name + " must do " + in_quotes(f.exercise) + " (customerState)");
    if (!g->HadiHadiButon) fail(*g, "GirlCustomerController.HadiHadiButon is not set");
    if (g->Emoji.empty()) fail(*g, "GirlCustomerController.Emoji needs at least one effect");
    const int bars = count_in_hierarchy(model, "ProgressBar");
    if (bars != 1)
        fail(model, "training model " + name + " needs exactly one ProgressBar (found " +
                        std::to_string(bars) + ")");
    if (count_in_hierarchy(model, "UstDegistirm2") == 0)
        fail(model, "training model " + name + " needs UstDegistirm2");
    // Set once, by the first ParticleEffect the walk meets; later ones leave it alone.
    rt::Object* first_fx = nullptr;
    each(model, [&](rt::Object& x) {
        if (!first_fx && has_type(x, "ParticleEffect")) first_fx = &x;
    });
    if (!first_fx)
        fail(model, "training model " + name + " needs a completion effect (its first ParticleEffect)");
    // The order of children decides which effect is which. If an emoji effect stands before the
    // completion effect in the hierarchy, the walk meets the emoji first and it is reported here.
    // Empty entries are passed over.
    for (auto& e : g->Emoji)
        if (e && e.get() == first_fx)
            fail(*g, "the first ParticleEffect of " + name + " is its completion effect, not an emoji");
    expect_graph(model, "anims/TrainingModel", "training model " + name);
}

// Checks everything that can be bought: one chain per station family, the locker chain, and three
// zones that belong to no chain. Both components are needed, and singletons() reports whichever is
// missing.
void ContractRules::zones() {
    auto* reg = first<BuyGymAletController>();
    auto* gym = first<GymAletleri>();
    if (!reg || !gym) return;
    for (const StationFamily& f : kStationFamilies)
        chain(reg->object(), "BuyGymAletController." + std::string(f.zone_list), reg->zones(f),
              gym->stations(f), f.zone_name, f.zone_count, f.size);
    // Nine entries for eight lockers: the ninth is the "sold out" marker, which chain() checks
    // only for starting inactive.
    chain(gym->object(), "GymAletleri.BUYdolaplar", gym->BUYdolaplar, gym->dolaplar,
          contract::zones::BuyDolap, 9, 8);
    if (gym->dolaplar.size() != 8) fail(*gym, "GymAletleri.dolaplar needs the 8 lockers");
    // A zone outside any chain, with the item it must sell, its required name and whether it is
    // active when the scene starts.
    struct Single {
        rt::Ref<rt::Object>& zone;
        rt::Ref<rt::Object>& item;
        std::string_view name;
        bool active;
    };
    // The second entry names the zone as its own item. That marks it as having no listed item, and
    // the SellingItem comparison below is skipped for it.
    for (Single z : {Single{gym->buybarmen, gym->barmen, contract::zones::BuyBarmen, true},
                     Single{gym->buysalon, gym->buysalon, contract::zones::BuySalon, true},
                     Single{gym->BuyBuyurcu, gym->buyurcu, contract::zones::BuyBuyurcu, false}}) {
        if (!z.zone) {
            fail(*gym, "GymAletleri: the zone " + in_quotes(z.name) + " is not set");
            continue;
        }
        if (z.zone->name != z.name) fail(*z.zone, "this zone must be named " + in_quotes(z.name));
        if (z.zone->active_self() != z.active)
            fail(*z.zone, in_quotes(z.name) + " must start " + (z.active ? "active" : "inactive"));
        auto* b = z.zone->get_component<buyController>();
        if (!b)
            fail(*z.zone, in_quotes(z.name) + " needs buyController");
        else if (z.item.get() != z.zone.get() && b->SellingItem.get() != z.item.get())
            fail(*b, in_quotes(z.name) + " must sell what GymAletleri lists for it");
    }
    // Empty references are skipped here because the line after the loop reports them.
    for (auto* staff : {gym->barmen.get(), gym->buyurcu.get()})
        if (staff && staff->active_self()) fail(*staff, "bought staff start inactive");
    if (!gym->barmen || !gym->buyurcu) fail(*gym, "GymAletleri needs barmen and buyurcu");
}

void ContractRules::chain(rt::Object& owner, const std::string& list_name,
                          const std::vector<rt::Ref<rt::Object>>& zl,
                          const std::vector<rt::Ref<rt::Object>>& items, std::string_view zone_name,
                          int count, int sold) {
    // Stops at once on a wrong length: the loop below indexes up to `count`, and a shifted list
    // would give a misleading breach for nearly every entry.
    if (static_cast<int>(zl.size()) != count) {
        fail(owner, list_name + " needs " + std::to_string(count) + " entries (found " +
                        std::to_string(zl.size()) + ")");
        return;
    }
    // Starts below zero so that a first price of 0 is accepted.
    int last_price = -1;
    for (int k = 0; k < count; ++k) {
        rt::Object* z = zl[k].get();
        const std::string at = list_name + "[" + std::to_string(k) + "]";
        if (!z) {
            fail(owner, at + " is not set");
            // Leaves last_price alone, so the next usable zone is compared with the last one that
            // had a price.
            continue;
        }
        // Only entry 0 may start active, as the others are reached through NextLock. This stands
        // before the sold-out exit because the marker has to start hidden too.
        if (z->active_self() != (k == 0))
            fail(*z, at + (k == 0 ? " is the first zone of its chain and must start active"
                                  : " must start inactive"));
        if (k >= sold) continue;  // the "sold out" entry is not a zone
        if (z->name != zone_name) fail(*z, at + " must be named " + in_quotes(zone_name));
        auto* b = z->get_component<buyController>();
        if (!b) {
            fail(*z, at + " needs buyController");
            continue;
        }
        if (z->child_count() == 0 || !has_type(*z->child(0), "Text3D"))
            fail(*z, at + ": its first child must be the price label (Text3D)");
        volume(*z, at);
        if (!b->MoneySpawn) fail(*b, at + ": buyController.MoneySpawn is not set");
        if (k < static_cast<int>(items.size()) && b->SellingItem.get() != items[k].get())
            fail(*b, at + ": SellingItem must be item " + std::to_string(k) + " of its list");
        // Null for the last entry, whose NextLock must then be empty. Where a marker exists, the
        // last real zone must link to it: in the locker chain, entry 7 has to point to entry 8.
        rt::Object* next = k + 1 < count ? zl[k + 1].get() : nullptr;
        if (b->NextLock.get() != next)
            fail(*b, "broken chain: " + at + ".NextLock must be " + list_name + "[" + std::to_string(k + 1) +
                         "]" + (next ? " " + in_quotes(next->name) : " (none)"));
        // The avatar stands in the zone it just bought from; the next one must not appear under it.
        if (k + 1 < sold && next)
            if (auto here = trigger_footprint(*z), there = trigger_footprint(*next); here && there)
                if (rt::overlaps(here->grown(avatar_radius()), *there))
                    fail(*next,
                         list_name + "[" + std::to_string(k + 1) +
                             "] lies within the avatar's reach of the zone before it: it would be bought on "
                             "the spot");
        // Growth is strict: 100 after 100 is reported.
        if (b->price <= last_price)
            fail(*b, at + ": prices must grow along the chain (" + std::to_string(b->price) + " after " +
                         std::to_string(last_price) + ")");
        // Taken over even after a breach, so one low price is not blamed on its successors: for
        // 100, 80, 90 only the 80 is reported, since 90 is compared with 80.
        last_price = b->price;
    }
}

// The avatar's collider radius (its capsule), 0.35 where the scene gives none.
float ContractRules::avatar_radius() const {
    // Takes the first Player-tagged object that has a capsule. chain() widens a zone by this
    // radius before testing the next one: at 0.35, zones 0.3 apart count as within reach and zones
    // 0.5 apart do not.
    for (auto* o : s_.objects())
        if (o->tag == contract::tags::Player)
            if (auto* c = o->get_component<rt::CapsuleCollider>()) return c->radius();
    return 0.35f;
}

void ContractRules::tutorial() {
    // An unset zone, or one without a buyController, counts as 0. The sum is then merely lower;
    // zones() reports the actual defect.
    auto price = [](const rt::Ref<rt::Object>& z) {
        auto* b = z ? z->get_component<buyController>() : nullptr;
        return b ? b->price : 0;
    };
    // The first run buys the first locker and the first bench press from the starting money.
    int first_purchases = 0;
    // Entry 0 of a chain is the zone that starts active, hence the first purchase. An empty list
    // is skipped rather than indexed.
    if (auto* gym = first<GymAletleri>(); gym && !gym->BUYdolaplar.empty())
        first_purchases += price(gym->BUYdolaplar[0]);
    if (auto* reg = first<BuyGymAletController>())
        if (const auto& zones = reg->zones(contract::family(contract::first_run_family)); !zones.empty())
            first_purchases += price(zones[0]);
    // The two prices together must stay below the starting money: 300 and 500 make 800 and are
    // reported, 300 and 499 pass.
    if (first_purchases >= kStartMoney)
        fail("/objects", "the tutorial's first locker and bench press cost " +
                             std::to_string(first_purchases) + ", not less than the starting 800");
    for (auto [o, t] : with<TutorialManager>())
        if (t->tutorialLevel != 0) fail(*t, "TutorialManager.tutorialLevel must start at 0");
    auto zones = with<tutorial1>();
    if (zones.size() < 5)
        fail("/objects",
             "the tutorial needs at least 5 zones (tutorial1), found " + std::to_string(zones.size()));
    // Every zone found is checked, not just the first five.
    for (auto [o, z] : zones) {
        if (!z->tutorial2 || !z->tutorial3 || !z->tutorial4 || !z->tutorialManager || !z->tutorialCanvas)
            fail(*z,
                 "a tutorial zone must set tutorial2, tutorial3, tutorial4, tutorialManager and "
                 "tutorialCanvas");
        volume(*o, "tutorial zone");
    }
}

// Covers what the player controls directly: the avatar's components and references, then the
// camera's two views. A missing avatar gives no breach here, as tags_and_volumes() counts the tag.
void ContractRules::avatar_and_camera() {
    for (auto* o : s_.objects()) {
        if (o->tag != contract::tags::Player) continue;
        auto* p = o->get_component<PlayerController>();
        if (!p) {
            fail(*o, "the avatar needs PlayerController");
            continue;
        }
        if (!p->joystick || !has_type(*p->joystick, "Joystick"))
            fail(*p, "PlayerController.joystick must be the object with the Joystick");
        if (!p->HadiHadiButton) fail(*p, "PlayerController.HadiHadiButton is not set");
        if (!p->MoneyMoneySpawn || !p->DrinkMoneySpawn)
            fail(*p, "PlayerController needs MoneyMoneySpawn and DrinkMoneySpawn");
        for (const char* t : {"Rigidbody", "CapsuleCollider"})
            if (!has_type(*o, t)) fail(*o, std::string("the avatar needs a ") + t);
        expect_graph(*o, "anims/Player", "the avatar");
    }
    for (auto [o, k] : with<KameraKonum>()) {
        // The size is tested first; otherwise views[0] and views[1] could be read past the end of
        // a shorter list.
        if (k->views.size() != 2 || !k->views[0] || !k->views[1])
            fail(*k, "KameraKonum.views needs [normal, help]");
        if (k->transitionSpeed <= 0) fail(*k, "KameraKonum.transitionSpeed must be above 0");
    }
}

// Makes sure that each control exists under its expected name, has a Button, and calls the method
// that belongs to it.
void ContractRules::controls() {
    struct Control {
        const char* name;
        const char* method;
        const char* or_method = nullptr;  // an end card may let play go on instead of restarting
    };
    // A null method means that only the Button is required, with no demand on what it calls.
    for (Control c :
         {Control{"StartButton", "OnPressStart"}, Control{"RestartButton", nullptr},
          Control{"ContinueButton", "OnPressRestart", "OnPressContinue"},
          Control{"SettingsButton", "OnPressSettingsButton"}, Control{"SoundButton", "OnPressSoundButton"},
          Control{"VibrationButton", "OnPressVibrationButton"}, Control{"HadiHadiButton", "HadiHadi"},
          Control{"HelpViewButton", "switchWiew"}}) {
        const Objects& found = s_.named(c.name);
        if (found.empty()) {
            fail("/objects", std::string("no control named ") + in_quotes(c.name));
            continue;
        }
        // The count is demanded for this name alone; for the other controls duplicates are
        // accepted.
        if (std::string(c.name) == "ContinueButton" && found.size() != 2)
            fail(*found[0], "each end card needs its own \"ContinueButton\"");
        // Goes through all objects of that name, so both end cards have their buttons checked.
        for (auto* o : found) {
            auto* b = o->get_component<rt::Button>();
            if (!b) {
                fail(*o, in_quotes(c.name) + " needs a Button");
                continue;
            }
            // Also keeps a null pointer from being turned into a string_view in the call below;
            // `or_method` is guarded there in the same way.
            if (!c.method) continue;
            // The loader bound each listener to a component of its target that has the method.
            const bool bound =
                binds(b->on_click, c.method) || (c.or_method && binds(b->on_click, c.or_method));
            if (!bound)
                fail(*b, in_quotes(c.name) + " must be bound to " + c.method +
                             (c.or_method ? std::string(" or ") + c.or_method : std::string()));
        }
    }
}

// The sample hint lies over the start button: it must let presses through, and the start of play closes it,
// so that the first tap on a fresh install both closes the hint and starts.
void ContractRules::sample_tutorial() {
    for (auto* o : s_.with_type("TutorialPanel")) {
        // A panel without a FadeGroup is reported just like one that blocks presses.
        auto* g = o->get_component<rt::FadeGroup>();
        if (!g || g->blocks_raycasts)
            fail(*o, "the tutorial panel's FadeGroup must let presses through (blocks_raycasts false)");
    }
    // Scenes without the sample tutorial need nothing to close it, so the binding is demanded only
    // past this point.
    if (s_.with_type("TutorialSample").empty()) return;
    // One binding is enough, on whichever LevelManager it is found.
    bool closed = false;
    for (auto [o, lm] : with<QelTemplate::LevelManager>())
        closed = closed || binds(lm->startEvent.listeners.bound, "KillTutorial");
    if (!closed)
        fail("/objects", "nothing closes the sample tutorial: bind LevelManager.startEvent to KillTutorial");
}

// The SoundManager makes an audio source per entry when the game starts; each clip must load then.
void ContractRules::sound_entries() {
    for (auto [o, m] : with<QelTemplate::SoundManager>())
        for (std::size_t i = 0; i < m->sounds.size(); ++i) {
            const QelTemplate::Sound& sound = m->sounds[i];
            // An entry without a clip is accepted, as there is nothing to load.
            if (sound.clip.empty()) continue;
            // Caught per entry, so one bad clip does not hide the ones after it. Only content
            // errors become breaches; other exceptions pass through to the caller.
            try {
                s_.world().service<rt::AudioService>().check_clip(sound.clip);
            } catch (const rt::ContentError& e) {
                fail(*m, "sound " + in_quotes(sound.name) + " (entry " + std::to_string(i) +
                             "): cannot load its clip: " + e.what());
            }
        }
}

// Outfits are dressed while the game runs; every material they name must load now.
void check_outfit_list(rt::World& world, const rt::Component& owner, const char* list_name,
                       const std::vector<std::string>& materials, BreachList& breaches) {
    // The try block is the loop body, so after a failed load the loop goes on with the next
    // material. The loaded material is not used; the call is made to see whether it throws. The
    // breach names the list and index, which is where the bad path has to be corrected.
    for (std::size_t i = 0; i < materials.size(); ++i) try {
            world.service<rt::MaterialLibrary>().load(materials[i]);
        } catch (const rt::ContentError& e) {
            breaches.at(owner, std::string(list_name) + "[" + std::to_string(i) +
                                   "]: cannot load the material: " + e.what());
        }
}

// Shared by the scene rule and the prefab check, and therefore takes a root object rather than a
// scene. Outfit components on hidden objects are covered as well, since the walk does not look at
// active state.
void check_outfits_under(rt::World& world, rt::Object& root, BreachList& breaches) {
    each(root, [&](rt::Object& o) {
        if (auto* u = o.get_component<UstDegistirme>()) {
            check_outfit_list(world, *u, "SporcuErkek", u->SporcuErkek, breaches);
            check_outfit_list(world, *u, "SporcuKiz", u->SporcuKiz, breaches);
            check_outfit_list(world, *u, "DisariErkek", u->DisariErkek, breaches);
            check_outfit_list(world, *u, "DisariKiz", u->DisariKiz, breaches);
        }
        if (auto* u = o.get_component<UstDegistirm2>()) {
            check_outfit_list(world, *u, "SporcuErkek", u->SporcuErkek, breaches);
            check_outfit_list(world, *u, "SporcuKiz", u->SporcuKiz, breaches);
        }
    });
}

void check_outfits(const CheckedScene& scene, BreachList& breaches) {
    for (auto* r : scene.roots()) check_outfits_under(scene.world(), *r, breaches);
}

// Turns a ContractRules method into a plain function that fits the rule table. The method is a
// template argument, so every section gets its own function and nothing has to be stored.
template <void (ContractRules::*section)()>
void run(const CheckedScene& scene, BreachList& breaches) {
    (ContractRules(scene, breaches).*section)();
}

// The floor as a player walks it, in every purchase state that matters; it loads the first scene of the
// build list into a world of its own to buy things there.
void check_layout(const CheckedScene& scene, BreachList& breaches) {
    // Runs for the first build scene only. The layout search takes just the resource root and not
    // this scene, so running it for each scene would report the same findings again. front() needs
    // a build list that is not empty.
    if (scene.file() != rt::Resources::label("scenes/" + scene.world().build_scenes().front())) return;
    // These breaches bring their own file and path, so they are added as they are instead of being
    // placed at an object of this scene.
    for (auto& b : find_layout_breaches(scene.world().resources().root()))
        breaches.add(b.file, b.path, b.message);
}

// A new section becomes active only once it is listed here. Each entry must work without the
// others having run, since no state is passed between them except the growing breach list.
constexpr SceneRule kSceneRules[] = {
    {"singletons", run<&ContractRules::singletons>},
    {"volumes", run<&ContractRules::tags_and_volumes>},
    {"containers", run<&ContractRules::containers>},
    {"stations", run<&ContractRules::stations>},
    {"zones", run<&ContractRules::zones>},
    {"tutorial", run<&ContractRules::tutorial>},
    {"avatar", run<&ContractRules::avatar_and_camera>},
    {"controls", run<&ContractRules::controls>},
    {"sample-tutorial", run<&ContractRules::sample_tutorial>},
    {"sounds", run<&ContractRules::sound_entries>},
    {"outfits", check_outfits},
    {"journey", check_customer_journey},
    {"layout", check_layout},
};

}  // namespace

// The span refers to the table above, which has static storage, so callers may keep it.
std::span<const SceneRule> scene_rules() {
    return kSceneRules;
}

// Checks the customer prefab as a built object that belongs to a world, which is needed to load
// its outfits. Every breach raised through `fail` is placed at the root, with the prefab's name in
// front.
void check_customer_prefab(rt::Object& c, BreachList& b) {
    auto fail = [&](const std::string& m) {
        b.at(c, std::string(contract::resources::BoyCustomer) + ": " + m);
    };
    if (c.tag != contract::tags::Customer)
        fail("the customer must carry the tag " + in_quotes(contract::tags::Customer));
    for (const char* t : {"ActiveBoyController", "NavAgent", "Animator", "CapsuleCollider", "Rigidbody"})
        if (!has_type(c, t)) fail(std::string("needs a ") + t);
    // A missing Rigidbody was reported by the loop above, so only a present one is judged here;
    // the Animator test below works the same way.
    if (auto* rb = c.get_component<rt::Rigidbody>(); rb && !rb->is_kinematic)
        fail("its Rigidbody must be kinematic");
    if (auto* a = c.get_component<rt::Animator>(); a && a->graph != "anims/Customer")
        fail("its Animator graph should be \"anims/Customer\"");
    // Only the first child is searched. A ProgressBar elsewhere in the customer does not count,
    // and the message then says that 0 were found.
    int bars = 0;
    if (c.child_count())
        each(*c.child(0), [&](rt::Object& x) { bars += has_type(x, "ProgressBar") ? 1 : 0; });
    if (bars != 1)
        fail("its first child (the bar holder) must hold exactly one ProgressBar (found " +
             std::to_string(bars) + ")");
    check_outfits_under(c.world(), c, b);
    auto* w = c.get_component<ActiveBoyController>();
    if (!w) return;
    // Five is a minimum. Every entry is then tested, and each bad one adds its own breach.
    if (w->emojiler.size() < 5) fail("ActiveBoyController.emojiler needs at least 5 effects");
    for (auto& e : w->emojiler)
        if (!e || !has_type(*e, "ParticleEffect"))
            fail("every emoji must be an object with a ParticleEffect");
    if (!w->tranformParticle || !has_type(*w->tranformParticle, "ParticleEffect"))
        fail("tranformParticle must be an object with a ParticleEffect");
    // The code below dereferences both references, so the check ends here when either is missing.
    if (!w->characterGym || !w->ustdegistirmeComp) {
        fail("characterGym and ustdegistirmeComp must be set");
        return;
    }
    // Both referenced objects must carry the component, but only the one from ustdegistirmeComp is
    // examined further.
    auto* u = w->ustdegistirmeComp->get_component<UstDegistirme>();
    if (!u || !w->characterGym->get_component<UstDegistirme>()) {
        fail("the body model must carry UstDegistirme");
        return;
    }
    if (!u->GirlHair || !u->BoyHair) fail("UstDegistirme needs GirlHair and BoyHair");
    // Unset hair was reported just above, so this looks only at what is there.
    for (auto* hair : {u->GirlHair.get(), u->BoyHair.get()})
        if (hair && hair->active_self()) fail("both hair objects must start hidden");
    // Only emptiness is tested here; whether the listed materials load was covered by
    // check_outfits_under().
    if (u->SporcuErkek.empty() || u->SporcuKiz.empty() || u->DisariErkek.empty() || u->DisariKiz.empty())
        fail("UstDegistirme needs its four material lists");
    if (!has_type(*w->ustdegistirmeComp, "SkinnedMeshRenderer"))
        fail("the body model needs the SkinnedMeshRenderer its outfits replace");
}

// Confirms that methods called by name are registered. A wrong name in a string compiles without
// complaint, so a renamed method would otherwise show up only when the call is made. No scene is
// involved, so file and path stay empty in the breaches.
void check_named_methods(BreachList& b) {
    struct Need {
        const char* type;
        std::string name;
        bool routine;
    };
    namespace m = contract::methods;
    // Names must match the registration letter for letter, including spellings such as "helpWiew".
    // The last field tells whether the name has to be found as a routine or as a method.
    std::vector<Need> needs = {{"TurnikeController", std::string(m::geciktir), false},
                               {"TurnikeController", "CreateCustomer", false},
                               {"TurnikeController", std::string(m::MusteriCreate), true},
                               {"ActiveBoyController", std::string(m::geciktir), false},
                               {"buyController", std::string(m::Geciktir), false},
                               {"PlayerController", std::string(m::DrinkSonrasiGezmeGecikme), false},
                               {"PlayerController", "HadiHadi", false},
                               {"GirlCustomerController", std::string(m::SetFalse), false},
                               {"KameraKonum", "helpWiew", false},
                               {"KameraKonum", "firstWiew", false},
                               {"KameraKonum", "switchWiew", false}};
    // The hand-off names come from the contract, so one added there is checked without a change
    // here. All of them are expected on ActiveBoyController.
    for (const std::string& handoff : contract::handoff_methods())
        needs.push_back({"ActiveBoyController", handoff, false});
    for (auto& n : needs) {
        // An unregistered type is reported once per entry that uses it: without PlayerController,
        // for example, two breaches are added, and its method names are not looked up.
        const rt::TypeInfo* info = rt::registry().find(n.type);
        if (!info) {
            b.add("", "", std::string("the component type '") + n.type + "' is not registered");
            continue;
        }
        if (n.routine ? !info->find_routine(n.name) : !info->find_method(n.name))
            b.add("", "",
                  std::string(n.type) + " has no " + (n.routine ? "routine" : "method") + " named " +
                      in_quotes(n.name) + ", which is scheduled or bound by that name");
    }
}

}  // namespace gymfloor
