// The rules that hold the customer loop together, checked on the state snapshot (what the state line prints):
// each customer in at most one line (a short grace for the walk out of the changing room), the inside count
// equal to admitted minus left (paying or not) and never negative, no payment from a customer who neither
// trained nor had a drink, at most one walker per station, a training model shown
// exactly while a walker is listed at its station (after the handoff's second), no line holding a missing
// customer, no customer left without a destination for long, and every unit of money explained by the
// starting balance, purchases, collected payments and drinks. The soak, the autoplayer and tests share it.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/automation/state_snapshot.hpp"

namespace gymfloor {

struct Violation {
    long long frame = 0;
    double time = 0;
    std::string rule;
    int customer = -1;  // -1 when the rule is not about one customer
    std::string detail;
    std::string text() const;
};

struct ConservationFigures {
    int admitted = 0;
    int paid = 0;             // payments made at the cash desk
    int left = 0;             // customers counted out at the desk, paying or not
    int collected = 0;        // payments collected into the balance
    int drinks = 0;           // drinks paid
    int trainings = 0;        // trainings that finished (models released)
    long long spent = 0;      // purchases
    double longest_wait = 0;  // longest time one customer stood in one line (turnstile, drink bar)
    int longest_wait_customer = -1;
    std::string longest_wait_line;
};

class Conservation {
  public:
    static constexpr double changing_room_grace = 10.0;  // listed in the changing room and another line
    static constexpr double handoff_grace = 1.2;         // listed at a station before its model shows
    static constexpr double no_destination_limit = 10.0;

    // Checks one snapshot. `fired` is what fired since the previous check (the drinks are counted from the
    // customers' "Drink"); when null, the snapshot's own events are used. Returns the rules broken in this
    // state.
    std::vector<Violation> check(const StateSnapshot& state, const std::vector<FiredEvent>* fired = nullptr);

    const ConservationFigures& figures() const { return figures_; }

  private:
    bool started_ = false;
    long long start_money_ = 0;
    ConservationFigures figures_;
    std::set<int> admitted_, paid_, left_;
    std::map<int, double> first_double_listed_, without_destination_since_;
    std::map<int, std::pair<std::string, double>> in_line_since_;
    std::map<std::string, double> listed_without_model_since_;  // by station "family k"
    std::map<std::string, bool> model_was_active_;
    std::vector<int> zone_price_;      // by zone index, as last seen
    std::vector<bool> zone_counting_;  // its countdown has begun
    int start_pile_ = 0;               // payments on the desk before the first check
};

// Rules a run checks after each frame beside these, given the game's state and what fired since the
// previous frame; returns the rules broken.
using FrameRules =
    std::function<std::vector<Violation>(const StateSnapshot& state, const std::vector<FiredEvent>& fired)>;

}  // namespace gymfloor
