// What the autoplayer saw happen, read from the state snapshot at each of its looks: the purchases, money and
// income over time, the customers in each step of their road and how long each waited there, stuck
// trainees and how long they waited for help, drinks and payments. The report is made from this alone.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/automation/state_snapshot.hpp"

namespace gymfloor {

// The steps of a customer's road, as the state snapshot shows them.
enum class Step { Arriving, Queue, Changing, ToStation, Training, Stuck, DrinkLine, Leaving };
inline constexpr int step_count = 8;
// "arriving", "queue", "changing", "to station", "training", "stuck", "drink line", "leaving".
const char* step_name(Step s);
// The same as CSV column names: "to_station", "drink_line", ...
const char* step_column(Step s);

struct PurchaseEvent {
    double time = 0;
    std::string zone;  // the zone's name
    int nth = 0;       // its place in the chain: 1 for the chain's first zone, ...
    int price = 0;
    int money_after = 0;
};

// One second of the run.
struct Sample {
    int second = 0;
    int money = 0;
    int desk_payments = 0;  // lying on the cash desk
    long earned = 0;        // income so far (payments collected and drinks)
    long spent = 0;
    int purchases = 0;
    std::array<int, step_count> customers{};
    int inside = 0, capacity = 0;
};

struct StuckEvent {
    double start = 0;
    std::string station;  // "bench 0"
    double wait = 0;      // until helped on, or until the run ended
    bool helped = false;
};

struct LongestWait {
    double seconds = 0;
    int customer = 0;
    double from = 0;
};

class PlayRecord {
  public:
    // One look at the game: the state snapshot and the places.
    void observe(const StateSnapshot& state, const nlohmann::json& places);
    // Closes what is still open (a customer's step, a stuck trainee) at the last look.
    void finish();

    const std::vector<PurchaseEvent>& purchases() const { return purchases_; }
    const std::vector<Sample>& samples() const { return samples_; }
    const std::vector<StuckEvent>& stuck() const { return stuck_; }
    const std::array<LongestWait, step_count>& longest() const { return longest_; }
    int admitted() const { return admitted_; }
    int trained() const { return trained_; }
    int drinks() const { return drinks_; }
    int payments() const { return payments_; }
    // Customers who gave up (the drink line full) and left without paying.
    int left_unserved() const { return left_unserved_; }
    int collected() const { return collected_; }
    int customers_total() const { return customers_total_; }
    int zones_total() const { return zones_total_; }
    double end_time() const { return last_time_; }
    int start_money() const { return start_money_.value_or(0); }
    int money() const { return money_; }
    long earned() const { return earned_; }
    long spent() const { return spent_; }
    std::optional<double> tutorial_done() const { return tutorial_done_; }
    std::optional<double> gym_full() const { return gym_full_; }
    // Regular play (after the tutorial, before a full gym) with nothing offered that the balance and the
    // desk's pile together could pay for: the longest such stretch, and how many lasted over 2 and 4 min.
    double longest_out_of_reach() const { return longest_out_of_reach_; }
    double longest_out_of_reach_from() const { return longest_out_of_reach_from_; }
    int out_of_reach_over(int minutes) const {
        return minutes >= 4 ? out_of_reach_over4_ : out_of_reach_over2_;
    }
    // When the last item of a chain (by zone name) was bought.
    const std::map<std::string, double>& chain_done() const { return chain_done_; }
    // Zones still offered at the last look, with their price: what could not be bought.
    const std::vector<std::pair<std::string, int>>& unbought() const { return unbought_; }

  private:
    struct Customer {
        Step step = Step::Arriving;
        double since = 0;
        bool was_queued = false, admitted = false;
        bool left_unserved = false;  // counted out at the desk without paying
        bool seen_now = false;
    };
    void close_step(int id, Customer& c, double now);
    void sample(const StateSnapshot& state, double now);

    double last_time_ = 0;
    std::optional<int> start_money_;
    int money_ = 0;
    long earned_ = 0, spent_ = 0;
    std::vector<PurchaseEvent> purchases_;
    std::vector<Sample> samples_;
    std::vector<StuckEvent> stuck_;
    std::array<LongestWait, step_count> longest_{};
    std::map<int, Customer> customers_;
    std::map<std::string, double> stuck_since_;  // station → since
    std::vector<int> zone_price_;                // full price of each zone while offered, -1 once bought
    std::vector<int> zone_nth_;                  // each zone's place in its chain, from 1
    std::map<std::string, int> zones_by_name_;
    std::map<std::string, double> chain_done_;
    std::vector<std::pair<std::string, int>> unbought_;
    int zones_total_ = 0;
    int admitted_ = 0, trained_ = 0, drinks_ = 0, payments_ = 0, collected_ = 0, left_unserved_ = 0;
    int desk_ = 0;
    int customers_total_ = 0;
    int next_second_ = 0;
    std::optional<double> tutorial_done_, gym_full_;
    std::optional<double> out_of_reach_since_;
    double longest_out_of_reach_ = 0, longest_out_of_reach_from_ = 0;
    int out_of_reach_over2_ = 0, out_of_reach_over4_ = 0;
    void close_out_of_reach(double now);
};

}  // namespace gymfloor
