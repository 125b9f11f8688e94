/*
 * Follows the gym's customers and money through successive state snapshots and returns the rules
 * each snapshot breaks. A check first works out which lines hold whom, then looks at the stations,
 * each customer's progress, the inside count and last the balance, since the later sums use the
 * counts made earlier in the same call. Those counts, and the timers behind the grace periods,
 * stay in the object between calls, so one instance needs the snapshots of one run in time order.
 * The first call only sets the money baseline that later calls are measured from.
 */
#include "app/autoplay/conservation.hpp"

#include <sstream>

namespace gymfloor {

namespace {
// The economy is written here a second time on purpose: the checker holds the game to these figures, so a
// changed price in the game is a broken rule until this copy is changed too.
constexpr int payment = 100;
constexpr int drink_price = 50;
}  // namespace

// A negative customer and an empty detail are left out, so an inside count of -1 in frame 120 at 2
// s reads "frame 120 (t=2 s): the inside count is negative: -1".
std::string Violation::text() const {
    std::ostringstream out;
    out << "frame " << frame << " (t=" << time << " s): " << rule;
    if (customer >= 0) out << ", customer " << customer;
    if (!detail.empty()) out << ": " << detail;
    return out.str();
}

// All ages are measured in the snapshot's own time, so the result does not depend on how fast the
// run goes. A rule that stays broken is returned again by each call. `fired_in` replaces the
// snapshot's events and is not added to them, so a caller that checks less often than it steps
// must pass everything fired in between.
std::vector<Violation> Conservation::check(const StateSnapshot& state,
                                           const std::vector<FiredEvent>* fired_in) {
    std::vector<Violation> out;
    const long long frame = state.frame;
    const double now = state.time;
    auto broken = [&](std::string rule, int customer, std::string detail) {
        out.push_back({frame, now, std::move(rule), customer, std::move(detail)});
    };
    const long long money = state.stored("Money");

    // Which lines hold each customer.
    std::map<int, std::vector<std::string>> lines;
    // Filled before any line is read, so that an id with no customer behind it is reported as
    // missing and kept out of `lines`.
    std::set<int> known;
    for (const auto& c : state.customers) known.insert(c.id);
    auto list = [&](const std::vector<CustomerId>& ids, const std::string& name) {
        for (const auto& id : ids) {
            if (!id || !known.count(*id)) {
                broken("a line holds a missing customer", -1, name);
                continue;
            }
            lines[*id].push_back(name);
        }
    };
    const std::string queue(line_name(Line::Turnstile)), room(line_name(Line::ChangingRoom)),
        drinkers(line_name(Line::DrinkBar));
    list(state.turnstile.waiting, queue);
    list(state.changing_room, room);
    list(state.drink_bar, drinkers);
    for (const auto& s : state.stations) {
        const std::string station = s.family + " " + std::to_string(s.k);
        list(s.working, std::string(line_name(Line::Station)) + " at " + station);
        const std::size_t working = s.working.size();
        // The second walker is the one named; an empty slot there becomes -1, which the text
        // leaves out.
        if (working > 1) broken("a station holds more than one walker", s.working[1].value_or(-1), station);
        const bool model = s.model.active;
        if (model && working == 0) broken("a training model shows with nobody listed", -1, station);
        if (!model && working > 0) {
            // try_emplace keeps the time already stored, so the difference is how long the state
            // has lasted. Listed at 5.0 s, a walker passes at 6.0 s (1.0) and breaks the rule at
            // 6.3 s (1.3, over the 1.2 grace).
            auto [it, fresh] = listed_without_model_since_.try_emplace(station, now);
            if (now - it->second > handoff_grace)
                broken("a walker is listed without its training model", s.working[0].value_or(-1), station);
        } else {
            // Reached when the model shows and also when the station is empty, so the next handoff
            // gets its full grace.
            listed_without_model_since_.erase(station);
        }
        // A station seen for the first time reads as false here. A training is counted when its
        // model goes from active to inactive, so one already running at the first check counts
        // once it ends.
        const bool was = model_was_active_[station];
        if (was && !model) ++figures_.trainings;
        model_was_active_[station] = model;
    }

    for (const auto& [id, in] : lines) {
        if (in.size() < 2) {
            first_double_listed_.erase(id);
            continue;
        }
        // The grace covers exactly two listings with the changing room among them. Turnstile and
        // drink bar together, or three listings, are reported at once.
        const bool leaving_room = in.size() == 2 && (in[0] == room || in[1] == room);
        auto [it, fresh] = first_double_listed_.try_emplace(id, now);
        if (!leaving_room || now - it->second > changing_room_grace)
            broken("a customer is in more than one line", id, in[0] + " and " + in[1]);
    }

    // Customers: admission, payment, destinations and waits.
    std::set<int> alive;
    for (const auto& c : state.customers) {
        const int id = c.id;
        alive.insert(id);
        const bool past_turnstile =
            c.dressed || c.leaving || (c.line != Line::None && c.line != Line::Turnstile);
        // insert().second is true only for a new id, which makes each customer count once however
        // many snapshots show it past the turnstile. Admission comes before the payment test
        // below, so both may appear in the same snapshot.
        if (past_turnstile && admitted_.insert(id).second) ++figures_.admitted;
        if (c.paid && paid_.insert(id).second) {
            ++figures_.paid;
            if (!admitted_.count(id)) broken("a customer paid without being admitted", id, "");
            if (!c.trained && !c.drank) broken("a customer paid without training or a drink", id, "");
        }
        if (c.left && left_.insert(id).second) ++figures_.left;
        if (c.active && !c.destination) {
            auto [it, fresh] = without_destination_since_.try_emplace(id, now);
            if (now - it->second > no_destination_limit)
                broken("a customer waits without a destination", id, std::to_string(now - it->second) + " s");
        } else {
            without_destination_since_.erase(id);
        }
        if (c.line == Line::Turnstile || c.line == Line::DrinkBar) {
            const std::string where(line_name(c.line));
            // The line's name is stored with the start time, so a customer seen going straight
            // from one line to the other starts a new wait instead of adding both together.
            auto [it, fresh] = in_line_since_.try_emplace(id, where, now);
            if (!fresh && it->second.first != where) it->second = {where, now};
            const double waited = now - it->second.second;
            if (waited > figures_.longest_wait) {
                figures_.longest_wait = waited;
                figures_.longest_wait_customer = id;
                figures_.longest_wait_line = where;
            }
        } else {
            in_line_since_.erase(id);
        }
    }
    // Only the timers of vanished customers are dropped. The admitted, paid and left sets keep
    // their ids, because the figures are totals for the whole run.
    std::erase_if(without_destination_since_, [&](auto& e) { return !alive.count(e.first); });
    std::erase_if(in_line_since_, [&](auto& e) { return !alive.count(e.first); });
    std::erase_if(first_double_listed_, [&](auto& e) { return !alive.count(e.first); });

    const int inside = state.turnstile.inside;
    if (inside < 0) broken("the inside count is negative", -1, std::to_string(inside));
    // Every customer is counted out at the desk, whether it paid or left with nothing.
    if (inside != figures_.admitted - figures_.left)
        broken("the inside count is not admitted minus left", -1,
               "inside " + std::to_string(inside) + ", admitted " + std::to_string(figures_.admitted) +
                   ", left " + std::to_string(figures_.left));

    // Money: purchases start when a zone's price begins to count down; collections empty the pile.
    const auto& zones = state.zones;
    // On the first call, or when the number of zones changes, present prices become the baseline
    // and no purchase is counted from them.
    if (zone_price_.size() != zones.size()) {
        zone_price_.assign(zones.size(), 0);
        zone_counting_.assign(zones.size(), false);
        for (std::size_t i = 0; i < zones.size(); ++i) zone_price_[i] = zones[i].price;
    }
    for (std::size_t i = 0; i < zones.size(); ++i) {
        const int price = zones[i].price;
        // The whole price is booked at the first drop: from 200 to 195 adds 200 to spent, and the
        // step to 190 adds nothing because the zone is already marked as counting.
        if (started_ && !zone_counting_[i] && price < zone_price_[i]) {
            zone_counting_[i] = true;
            figures_.spent += zone_price_[i];
        }
        zone_price_[i] = price;
    }
    // Payments reach the desk only from paying customers, so what left the desk went to the balance (a
    // payment and a collection in one step cannot hide each other).
    const int payments = state.cash_desk.payments;
    // Chosen so that collected starts at 0. With 3 payments on the desk and 1 seen paid, the start
    // pile is 2; later, with 4 paid and 1 on the desk, collected is 2 + 4 - 1 = 5.
    if (!started_) start_pile_ = payments - figures_.paid;
    figures_.collected = start_pile_ + figures_.paid - payments;
    const std::vector<FiredEvent>& fired = fired_in ? *fired_in : state.fired;
    if (started_)
        for (const auto& f : fired)
            if (f.what == "Drink") ++figures_.drinks;
    // Set after the purchase and drink counts, which skip the first call: what happened before it
    // is already in this balance.
    if (!started_) {
        started_ = true;
        start_money_ = money;
    }
    // The first run's one top-up is a grant like the starting balance.
    const long long expected = start_money_ + state.top_up - figures_.spent +
                               static_cast<long long>(payment) * figures_.collected +
                               static_cast<long long>(drink_price) * figures_.drinks;
    // From 500 with no top-up, one 200 zone begun, two payments collected and one drink give 500 -
    // 200 + 200 + 50 = 550.
    if (money != expected)
        broken("money is not start + top-up - purchases + payments + drinks", -1,
               "money " + std::to_string(money) + ", expected " + std::to_string(expected));
    return out;
}

}  // namespace gymfloor
