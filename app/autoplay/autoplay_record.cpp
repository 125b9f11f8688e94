#include "app/autoplay/autoplay_record.hpp"

#include <algorithm>
#include <cmath>

#include "frame/contract.hpp"
#include "player/biriken_para_script.hpp"
#include "player/player_controller.hpp"

namespace gymfloor {

using nlohmann::json;
namespace contract = QelTemplate::contract;

namespace {

std::string station_key(const StationState& s) {
    return s.family + " " + std::to_string(s.k);
}

}  // namespace

const char* step_name(Step s) {
    static constexpr const char* names[step_count] = {"arriving", "queue", "changing",   "to station",
                                                      "training", "stuck", "drink line", "leaving"};
    return names[static_cast<int>(s)];
}

const char* step_column(Step s) {
    static constexpr const char* names[step_count] = {"arriving", "queue", "changing",   "to_station",
                                                      "training", "stuck", "drink_line", "leaving"};
    return names[static_cast<int>(s)];
}

void PlayRecord::close_step(int id, Customer& c, double now) {
    LongestWait& l = longest_[static_cast<int>(c.step)];
    const double d = now - c.since;
    if (d > l.seconds + 1e-9) l = {d, id, c.since};
}

void PlayRecord::observe(const StateSnapshot& state, const json& places) {
    const double now = state.time;
    last_time_ = now;
    money_ = state.stored(contract::keys::Money);
    if (!start_money_) start_money_ = money_;

    // Purchases: a zone offered at its full price that starts selling was bought. (One that vanishes
    // without selling was hidden by the rebuild of the saved layout.)
    const json& zones = places.at("zones");
    if (zone_price_.size() != zones.size()) {
        zone_price_.assign(zones.size(), 0);
        zones_by_name_.clear();
        zone_nth_.clear();
        // Zones of a chain share a name and are listed in the chain's order.
        for (const auto& z : zones) zone_nth_.push_back(++zones_by_name_[z.at("name").get<std::string>()]);
        zones_total_ = static_cast<int>(zones.size());
    }
    int offered = 0;
    unbought_.clear();
    for (std::size_t i = 0; i < zones.size(); ++i) {
        const json& z = zones[i];
        const bool active = z.at("active").get<bool>();
        const bool selling = z.at("selling").get<bool>();
        const std::string name = z.at("name");
        if (active && !selling) {
            zone_price_[i] = z.at("price").get<int>();
            ++offered;
            unbought_.emplace_back(name, zone_price_[i]);
            continue;
        }
        if (zone_price_[i] > 0 && selling) {
            const int nth = zone_nth_[i];
            spent_ += zone_price_[i];
            purchases_.push_back({now, name, nth, zone_price_[i], money_});
            if (nth == zones_by_name_[name]) chain_done_[name] = now;
            zone_price_[i] = -1;
        }
        if (!active) zone_price_[i] = 0;
        if (active && selling) ++offered;  // still running its countdown
    }
    if (start_money_) earned_ = money_ - *start_money_ + spent_;
    if (!gym_full_ && offered == 0 && !purchases_.empty()) gym_full_ = now;

    // The tutorial is over once passed, with no floor zone of it left and its counter through.
    if (!tutorial_done_ && state.stored(contract::keys::tutorial) == 1 &&
        places.at("tutorial_zones").empty()) {
        if (!state.tutorial.present || state.tutorial.level >= 5) tutorial_done_ = now;
    }

    desk_ = state.cash_desk.payments;

    // Within reach: something offered that the balance and the pile on the desk could pay for.
    int cheapest = -1;
    for (const auto& [name, price] : unbought_)
        if (price > 0 && (cheapest < 0 || price < cheapest)) cheapest = price;
    const bool regular = tutorial_done_ && !gym_full_;
    const bool in_reach = cheapest < 0 || money_ + birikenParaScript::payment * desk_ >= cheapest;
    if (regular && !in_reach && !out_of_reach_since_) out_of_reach_since_ = now;
    if ((in_reach || !regular) && out_of_reach_since_) close_out_of_reach(now);

    // Stuck trainees and the customers training at each station.
    std::map<int, bool> training_stuck;  // customer id → stuck
    for (const auto& s : state.stations) {
        const bool stuck = s.model.active && s.model.stuck;
        const std::string key = station_key(s);
        auto it = stuck_since_.find(key);
        if (stuck && it == stuck_since_.end()) stuck_since_[key] = now;
        if (!stuck && it != stuck_since_.end()) {
            stuck_.push_back({it->second, key, now - it->second, true});
            stuck_since_.erase(it);
        }
        for (const auto& id : s.working)
            if (id) training_stuck[*id] = stuck;
    }

    // Customers: the step each is in, and how long it stayed in the last.
    for (auto& [id, c] : customers_) c.seen_now = false;
    for (const auto& cs : state.customers) {
        const int id = cs.id;
        Step step = Step::Arriving;
        if (cs.leaving)
            step = Step::Leaving;
        else if (cs.line == Line::Turnstile)
            step = Step::Queue;
        else if (cs.line == Line::ChangingRoom)
            step = Step::Changing;
        else if (cs.line == Line::DrinkBar)
            step = Step::DrinkLine;
        else if (cs.line == Line::Station)
            step = training_stuck[id] ? Step::Stuck : Step::Training;
        else if (cs.dressed)
            step = Step::ToStation;
        auto [it, fresh] = customers_.try_emplace(id);
        Customer& c = it->second;
        c.seen_now = true;
        if (fresh) {
            ++customers_total_;
            c.step = step;
            c.since = now;
        } else if (c.step != step) {
            close_step(id, c, now);
            const bool was_working = c.step == Step::Training || c.step == Step::Stuck;
            const bool now_working = step == Step::Training || step == Step::Stuck;
            if (was_working && !now_working) ++trained_;
            c.step = step;
            c.since = now;
        }
        if (step == Step::Queue) c.was_queued = true;
        if (!c.left_unserved && cs.left && !cs.paid) {
            c.left_unserved = true;
            ++left_unserved_;
        }
        if (!c.admitted && c.was_queued && step != Step::Queue && step != Step::Arriving) {
            c.admitted = true;
            ++admitted_;
        }
    }
    // Gone from the gym: kept only as counted.
    for (auto it = customers_.begin(); it != customers_.end();) {
        if (it->second.seen_now) {
            ++it;
            continue;
        }
        close_step(it->first, it->second, now);
        it = customers_.erase(it);
    }
    // Payments, collections and drinks follow from the game's own counts: every admitted customer not
    // inside any more has paid once, but for those seen leaving unserved; what was paid and is not on the
    // desk was collected; income that is not from the desk is drinks. Looks come too seldom to see every
    // single change.
    payments_ = std::max(0, admitted_ - state.turnstile.inside - left_unserved_);
    collected_ = std::max(0, payments_ - desk_);
    drinks_ = static_cast<int>(std::max(0L, earned_ - long{birikenParaScript::payment} * collected_) /
                               PlayerController::drink_price);
    sample(state, now);
}

void PlayRecord::sample(const StateSnapshot& state, double now) {
    if (now + 1e-6 < next_second_) return;
    Sample s;
    s.second = next_second_;
    s.money = money_;
    s.desk_payments = desk_;
    s.earned = earned_;
    s.spent = spent_;
    s.purchases = static_cast<int>(purchases_.size());
    for (const auto& [id, c] : customers_) ++s.customers[static_cast<int>(c.step)];
    s.inside = state.turnstile.inside;
    s.capacity = state.turnstile.capacity;
    samples_.push_back(s);
    next_second_ = static_cast<int>(std::floor(now + 1e-6)) + 1;
}

void PlayRecord::close_out_of_reach(double now) {
    const double d = now - *out_of_reach_since_;
    if (d > longest_out_of_reach_) {
        longest_out_of_reach_ = d;
        longest_out_of_reach_from_ = *out_of_reach_since_;
    }
    out_of_reach_over2_ += d > 120;
    out_of_reach_over4_ += d > 240;
    out_of_reach_since_.reset();
}

void PlayRecord::finish() {
    if (out_of_reach_since_) close_out_of_reach(last_time_);
    for (auto& [id, c] : customers_) {
        close_step(id, c, last_time_);
        c.since = last_time_;
    }
    for (auto& [key, since] : stuck_since_) stuck_.push_back({since, key, last_time_ - since, false});
    stuck_since_.clear();
}

}  // namespace gymfloor
