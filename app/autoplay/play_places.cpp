/*
 * Describes the gym's layout as one JSON document: where zones and service spots lie on the floor,
 * which are shown, and where the buttons sit on the canvas. A look searches the world only after a
 * scene load, keeps references to what it found and writes the fixed geometry once. Each look then
 * refreshes the changing values in that same cached document and returns it by reference. Zone
 * entries are matched by index, so the cached array and the reference list must keep the same
 * order and length.
 */
#include "app/autoplay/play_places.hpp"

#include <algorithm>

#include "app/automation/state_line.hpp"
#include "customers/tutorial_zone.hpp"
#include "frame/contract.hpp"
#include "frame/end_panel.hpp"
#include "frame/ui_manager.hpp"
#include "player/buy_controller.hpp"
#include "player/player_controller.hpp"
#include "runtime/physics/collider.hpp"
#include "runtime/ui/fade_group.hpp"
#include "runtime/ui/rect_transform.hpp"
#include "stations/station_families.hpp"

namespace gymfloor {

using nlohmann::json;
namespace contract = QelTemplate::contract;

namespace {

json num(double v) {
    return state_number(v);
}

// The floor rectangle of a volume; its position alone when it has no enabled collider.
json box_of(const rt::Object& o) {
    bool any = false;
    glm::vec4 box(0);
    for (auto* c : o.get_components<rt::Collider>()) {
        if (!c->enabled()) continue;
        const glm::vec4 b = c->world_bounds_xz();
        // The first enabled collider sets the box and later ones widen it; starting from the zero
        // box would stretch it to the origin. The fields hold min x, min z, max x, max z, so (1,
        // 2, 3, 4) and (2, 0, 5, 3) give (1, 0, 5, 4).
        box = any ? glm::vec4(std::min(box.x, b.x), std::min(box.y, b.y), std::max(box.z, b.z),
                              std::max(box.w, b.w))
                  : b;
        any = true;
    }
    if (!any) {
        const glm::vec3 p = o.position();
        box = glm::vec4(p.x, p.z, p.x, p.z);
    }
    return json::array({num(box.x), num(box.y), num(box.z), num(box.w)});
}

json place(const rt::Object* o) {
    // A missing object and a hidden one both give null, so a reader cannot tell them apart and
    // must test for null before using the position.
    if (!o || !o->active_in_hierarchy()) return nullptr;
    const glm::vec3 p = o->position();
    return {{"pos", json::array({num(p.x), num(p.z)})}, {"box", box_of(*o)}};
}

json button_at(rt::Object* o) {
    if (!o || !o->active_in_hierarchy()) return nullptr;
    const glm::vec2 c = rt::bounds_of(rt::world_corners_of(*o)).center();
    return json::array({num(c.x), num(c.y)});
}

}  // namespace

void PlacesView::find_all() {
    scene_loads_ = world_.scene_load_count();
    zones_.clear();
    for (auto* z : world_.find_components<buyController>(true)) zones_.emplace_back(&z->object());
    tutorial_zones_.clear();
    for (auto* t : world_.find_components<tutorial1>(true)) tutorial_zones_.emplace_back(&t->object());
    // Sorted by name so that the order does not hang on the search. The references are followed
    // without a test, which holds because they were filled just above.
    std::sort(tutorial_zones_.begin(), tutorial_zones_.end(),
              [](const auto& a, const auto& b) { return a->name < b->name; });
    turnstile_ = world_.find("Turnstile");
    drink_ = world_.find(contract::volumes::Drink);
    desk_ = world_.find(contract::volumes::Kasa);
    start_button_ = world_.find("StartButton");
    avatar_ = world_.find_with_tag(contract::tags::Player);
    help_.clear();
    for (const auto& family : kStationFamilies)
        for (int k = 0; k < family.size; ++k)
            for (rt::Object* o : world_.find_all(family.help_name(k), true))
                help_.push_back({std::string(family.key), k, o});
}

const json& PlacesView::look() {
    // The stored count starts at -1, so that the first look searches and fills the cache before
    // the code below indexes into it.
    if (scene_loads_ != world_.scene_load_count()) {
        find_all();
        // Where things stand does not change during play: only what is shown does.
        json zones = json::array();
        // Active, price and selling are placeholders here; the loop further down overwrites them
        // in the same call.
        for (auto& ref : zones_) {
            const glm::vec3 p = ref->position();
            zones.push_back({{"name", ref->name},
                             {"active", false},
                             {"price", 0},
                             {"selling", false},
                             {"pos", json::array({num(p.x), num(p.z)})},
                             {"box", box_of(*ref)}});
        }
        cache_["zones"] = zones;
        json help = json::array();
        for (auto& h : help_) {
            const glm::vec3 p = h.zone->position();
            help.push_back({{"family", h.family},
                            {"k", h.k},
                            {"pos", json::array({num(p.x), num(p.z)})},
                            {"box", box_of(*h.zone)}});
        }
        cache_["help_zones"] = help;
    }
    json& zones = cache_["zones"];
    for (std::size_t i = 0; i < zones_.size(); ++i) {
        rt::Object* o = zones_[i].get();
        // A zone whose object is gone keeps its entry and reads as inactive, price 0 and not
        // selling, so the indexes of the others do not shift.
        const auto* z = o ? o->get_component<buyController>() : nullptr;
        zones[i]["active"] = z && o->active_in_hierarchy();
        zones[i]["price"] = z ? z->price : 0;
        zones[i]["selling"] = z && z->teksefer;
    }
    json hints = json::array();
    // Rebuilt at each look with hidden zones left out, so an entry's index can change from one
    // look to the next; its name identifies it.
    for (auto& ref : tutorial_zones_) {
        json p = place(ref.get());
        if (p.is_null()) continue;
        p["name"] = ref->name;
        hints.push_back(std::move(p));
    }
    cache_["tutorial_zones"] = std::move(hints);
    cache_["turnstile"] = place(turnstile_.get());
    cache_["drink"] = place(drink_.get());
    cache_["desk"] = place(desk_.get());
    rt::Object* help_button = nullptr;
    // The button is read through the avatar's controller at each look. A missing avatar,
    // controller or button leaves the pointer null, and button_at passes that on as null.
    if (rt::Object* avatar = avatar_.get())
        if (auto* pc = avatar->get_component<PlayerController>()) help_button = pc->HadiHadiButton.get();
    cache_["help_button_at"] = button_at(help_button);
    cache_["start_button_at"] = button_at(start_button_.get());
    rt::Object* continue_button = nullptr;
    if (const auto* ui = QelTemplate::UIManager::instance.get(); ui && ui->endPanel) {
        const rt::Object& panel = ui->endPanel->object();
        // The point is given only when the panel is active, its fade has reached full alpha (or it
        // has no fade group) and the shown card has a button.
        const auto* group = panel.get_component<rt::FadeGroup>();
        const auto& card = ui->endPanel->shown_card();
        if (panel.active_in_hierarchy() && (!group || group->alpha() >= 1) && card.continueButton)
            continue_button = &card.continueButton->object();
    }
    cache_["continue_button_at"] = button_at(continue_button);
    return cache_;
}

}  // namespace gymfloor
