#include "app/autoplay/autoplay_policy.hpp"

#include <cmath>
#include <limits>

#include "customers/gym_capacity.hpp"
#include "frame/contract.hpp"
#include "player/biriken_para_script.hpp"
#include "stations/station_families.hpp"

namespace gymfloor {

using nlohmann::json;
namespace contract = QelTemplate::contract;

namespace {

glm::vec2 vec2_of(const json& a) {
    return {a.at(0).get<float>(), a.at(1).get<float>()};
}

glm::vec4 box_of(const json& a) {
    return {a.at(0).get<float>(), a.at(1).get<float>(), a.at(2).get<float>(), a.at(3).get<float>()};
}

PlayGoal walk_to(std::string what, const json& place) {
    PlayGoal g;
    g.what = std::move(what);
    g.walk = true;
    g.pos = vec2_of(place.at("pos"));
    g.box = box_of(place.at("box"));
    return g;
}

glm::vec2 player_pos(const StateSnapshot& state) {
    if (!state.player) return glm::vec2(0);
    return {static_cast<float>(state.player->pos.x), static_cast<float>(state.player->pos.z)};
}

const StationFamily* family_of_zone(std::string_view zone) {
    for (const auto& f : kStationFamilies)
        if (f.zone_name == zone) return &f;
    return nullptr;
}

bool selling_now(const json& zone) {
    return zone.value("selling", false);
}

// The cheapest price among the zones of this name, shown or not (the first of a chain not yet opened).
int cheapest_of(const json& places, std::string_view name) {
    int best = std::numeric_limits<int>::max();
    for (const auto& z : places.at("zones"))
        if (z.at("name") == name && !selling_now(z)) best = std::min(best, z.at("price").get<int>());
    return best == std::numeric_limits<int>::max() ? 0 : best;
}

}  // namespace

bool inside_box(glm::vec2 p, glm::vec4 box, float margin) {
    // A narrow volume keeps a quarter of its width on either side.
    const float mx = std::min(margin, (box.z - box.x) * 0.25f);
    const float mz = std::min(margin, (box.w - box.y) * 0.25f);
    const float slack = 0.05f;
    return p.x >= box.x + mx - slack && p.x <= box.z - mx + slack && p.y >= box.y + mz - slack &&
           p.y <= box.w - mz + slack;
}

std::optional<PurchaseChoice> AutoPolicy::best_purchase(const StateSnapshot& state, const json& places) {
    const int lockers = state.stored(contract::keys::AlinanDolapSayisi);
    int stations = 0;
    for (const auto& f : kStationFamilies) stations += state.stored(f.count_key);
    const bool seats_needed = customers_per_locker * lockers < stations + 4;  // the drink bar takes four
    const bool stations_idle = customers_per_locker * lockers <= stations;

    std::optional<PurchaseChoice> best;
    const json& zones = places.at("zones");
    for (std::size_t i = 0; i < zones.size(); ++i) {
        const json& z = zones[i];
        if (!z.at("active").get<bool>() || selling_now(z)) continue;
        const std::string name = z.at("name");
        int price = z.at("price").get<int>();
        if (price <= 0) continue;
        double value = 0;
        int cost = price;
        if (name == contract::zones::BuyDolap) {
            value = seats_needed ? 3 : 1;
        } else if (const StationFamily* f = family_of_zone(name)) {
            // The second hall's stations stand behind its door until the hall is bought.
            if (f->second_hall && state.stored(contract::keys::Salon) == 0) continue;
            value = state.stored(f->count_key) == 0 ? 1.5 : 1.0;
            if (stations_idle) value *= 0.5;
        } else if (name == contract::zones::BuySalon) {
            value = 3.0;
            for (const auto& f : kStationFamilies)
                if (f.second_hall) cost += cheapest_of(places, f.zone_name);
        } else if (name == contract::zones::BuyBarmen || name == contract::zones::BuyBuyurcu) {
            value = 2;
        } else {
            continue;  // a zone that sells nothing the policy knows
        }
        const double ratio = value / cost;
        const double best_ratio = best ? best->per_coin : -1;
        // Ratios are compared with a little slack so that equal values go to the cheaper.
        if (!best || ratio > best_ratio * (1 + 1e-9) ||
            (std::fabs(ratio - best_ratio) <= best_ratio * 1e-9 && price < best->price)) {
            best = PurchaseChoice{static_cast<int>(i), name, price, value, ratio};
        }
    }
    return best;
}

PlayGoal AutoPolicy::decide(const StateSnapshot& state, const json& places) {
    const double now = state.time;
    const glm::vec2 me = player_pos(state);
    const int money = state.stored(contract::keys::Money);

    // The main panel's start button, tapped once the panel is fully shown; then it fades out.
    const PanelState& main = state.panels.main;
    if (main.active && main.alpha > 0) {
        PlayGoal g;
        g.what = "start";
        if (main.alpha >= 1 && !places.at("start_button_at").is_null() && now - last_tap_ >= 0.5) {
            g.tap = vec2_of(places.at("start_button_at"));
            last_tap_ = now;
        }
        return g;
    }

    // The end card over the full gym: its continue button, as a player dismisses it to play on.
    if (!places.at("continue_button_at").is_null()) {
        PlayGoal g;
        g.what = "continue";
        if (now - last_tap_ >= 0.5) {
            g.tap = vec2_of(places.at("continue_button_at"));
            last_tap_ = now;
        }
        return g;
    }

    // 1. Stuck trainees: the nearest one's help zone.
    const json* help_target = nullptr;
    float help_d = 0;
    for (const auto& s : state.stations) {
        if (!s.model.active || !s.model.stuck) continue;
        for (const auto& h : places.at("help_zones")) {
            if (h.at("family") != s.family || h.at("k") != s.k) continue;
            const float d = glm::distance(me, vec2_of(h.at("pos")));
            if (!help_target || d < help_d) {
                help_target = &h;
                help_d = d;
            }
        }
    }
    if (help_target) {
        PlayGoal g = walk_to("help " + help_target->at("family").get<std::string>() + " " +
                                 std::to_string(help_target->at("k").get<int>()),
                             *help_target);
        // The game offers the button to a player standing in a stuck trainee's help zone.
        if (inside_box(me, g.box, 0.0f) && state.help_button && !places.at("help_button_at").is_null() &&
            now - last_tap_ >= tap_interval - 1e-9) {
            g.tap = vec2_of(places.at("help_button_at"));
            last_tap_ = now;
        }
        return g;
    }

    const TurnstileState& turnstile = state.turnstile;
    const bool greeter = state.stored(contract::keys::Buyurcu) > 0;
    const bool bartender = state.stored(contract::keys::Barmen) > 0;
    const int pile = state.cash_desk.payments;
    // The first run lasts until the tutorial is passed, or while its counter has started and not reached
    // its end.
    const TutorialState& tutorial = state.tutorial;
    const bool first_run = state.stored(contract::keys::tutorial) != 1 ||
                           (tutorial.present && tutorial.level > 0 && tutorial.level < 5);
    // 2. Buying what is affordable: a purchase is a few steps away and raises income for good.
    std::optional<PurchaseChoice> choice;
    if (!first_run) choice = best_purchase(state, places);
    if (choice && money >= choice->price)
        return walk_to("buy " + choice->name, places.at("zones").at(choice->zone));
    // ... and the cash desk is collected first when its pile makes that purchase affordable.
    if (choice && pile > 0 && money + birikenParaScript::payment * pile >= choice->price &&
        !places.at("desk").is_null())
        return walk_to("collect", places.at("desk"));
    // 3. Admitting.
    if (!greeter && !turnstile.waiting.empty() && turnstile.inside < turnstile.capacity &&
        !places.at("turnstile").is_null())
        return walk_to("admit", places.at("turnstile"));
    // 4. Drinks.
    if (!bartender && !state.drink_bar.empty() && !places.at("drink").is_null())
        return walk_to("serve drinks", places.at("drink"));
    // 5. The tutorial's floor zones, in their order.
    if (first_run && !places.at("tutorial_zones").empty()) {
        const json& hint = places.at("tutorial_zones").at(0);
        return walk_to("hint " + hint.at("name").get<std::string>(), hint);
    }
    // 6. The cash desk.
    if (pile > 0 && !places.at("desk").is_null()) return walk_to("collect", places.at("desk"));
    // 7. With nothing else to do, helping the greeter admit (the turnstile is the gym's narrowest door), or
    // waiting where the next customer comes.
    if (greeter && !turnstile.waiting.empty() && turnstile.inside < turnstile.capacity &&
        !places.at("turnstile").is_null())
        return walk_to("admit", places.at("turnstile"));
    if (!greeter && !places.at("turnstile").is_null()) return walk_to("wait", places.at("turnstile"));
    if (!places.at("desk").is_null()) return walk_to("wait", places.at("desk"));
    PlayGoal idle;
    idle.what = "wait";
    return idle;
}

}  // namespace gymfloor
