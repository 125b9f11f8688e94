// The balancing report of an autoplay run: a text summary (also printed on standard output), CSV files for
// spreadsheets and two pictures. Text and CSV hold no wall-clock figures, so the same seed and store give
// the same files byte for byte.
#pragma once

#include <string>
#include <string_view>

#include "app/autoplay/autoplay_record.hpp"

namespace gymfloor {

struct RunInfo {
    unsigned long long seed = 1;
    double seconds = 0;
    double fps = 20;    // 0: the window's own frame time
    std::string store;  // "a fresh store" or the file
};

std::string summary_text(const PlayRecord& record, const RunInfo& info);
// One row a game-second: money, the desk, income, purchases and the customers in each step.
std::string timeline_csv(const PlayRecord& record);
// One row a purchase.
std::string purchases_csv(const PlayRecord& record);
// One row a stuck trainee: when, where and how long it waited for help.
std::string stuck_csv(const PlayRecord& record);

// Game time as m:ss ("12:05").
std::string clock(double seconds);

// What a purchase zone sells, as the report words it and as the money chart marks it ("locker", 'L').
struct ZoneItem {
    std::string_view item;
    char mark;
};
ZoneItem zone_item(const std::string& zone);
// The charts' key to those letters: "purchase: L locker  T treadmill ...".
std::string purchase_legend();

// Writes summary.txt, timeline.csv, purchases.csv, stuck.csv, money.png and customers.png into `dir`
// (made if missing). Returns "" or what went wrong, naming the file.
std::string write_report(const std::string& dir, const PlayRecord& record, const RunInfo& info);

// The pictures alone (for the report and its tests).
std::string draw_money_chart(const PlayRecord& record, const std::string& path);
std::string draw_customers_chart(const PlayRecord& record, const std::string& path);
inline constexpr int money_chart_w = 1280, money_chart_h = 860;
inline constexpr int customers_chart_w = 1280, customers_chart_h = 600;

}  // namespace gymfloor
