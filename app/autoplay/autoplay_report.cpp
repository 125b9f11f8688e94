/*
 * Builds the report from a PlayRecord: each text function only reads the record and returns one
 * finished string, and write_report turns those strings into files and then has the two charts
 * drawn. The summary works out its own figures, such as purchase gaps and income by thirds, from
 * the record's event lists and one-second samples. The summary, the purchase CSV and the legend
 * share one set of item tables, so an item bought outside the station families is added there
 * once. The record must be closed with finish() beforehand, so that waits still open at the end
 * are counted.
 */
#include "app/autoplay/autoplay_report.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "frame/contract.hpp"
#include "player/biriken_para_script.hpp"
#include "runtime/content/file_io.hpp"
#include "stations/station_families.hpp"

namespace gymfloor {

namespace contract = QelTemplate::contract;

namespace {

std::string fixed1(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

// Income in the minutes [from, to), per minute, from the one-second samples.
double income_per_minute(const PlayRecord& r, double from, double to) {
    // Income is the difference of two running totals: with 300 earned at second 60 and 900 at
    // second 180, the result is 600 over 2 minutes, or 300. The empty check must come first,
    // because clamping to a last index of -1 is undefined, and an empty span would divide by zero.
    const auto& s = r.samples();
    if (s.empty() || to <= from) return 0;
    auto at = [&](double t) -> long {
        // Using the time as an index relies on one sample a second starting at 0. Times past the
        // last sample read the last one.
        const int i = std::clamp(static_cast<int>(std::floor(t)), 0, static_cast<int>(s.size()) - 1);
        return s[i].earned;
    };
    return (at(to) - at(from)) / ((to - from) / 60.0);
}

// The view comes from the item tables or a literal, not from `zone`, so it stays valid after the
// argument is gone.
std::string_view item_of(const std::string& zone) {
    return zone_item(zone).item;
}

}  // namespace

std::string clock(double seconds) {
    // Rounding to whole seconds before splitting makes 59.6 come out as 1:00 rather than 0:60.
    // Negative times become 0:00, and hours stay in the minutes: 3725 gives 62:05.
    const long s = std::lround(std::max(0.0, seconds));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%ld:%02ld", s / 60, s % 60);
    return buf;
}

std::string summary_text(const PlayRecord& r, const RunInfo& info) {
    std::ostringstream o;
    o << "Autoplay report: seed " << info.seed << ", " << clock(info.seconds) << " of play "
      << (info.fps > 0 ? "at " + fixed1(info.fps) + " frames per second" : std::string("in the window"))
      << ", " << info.store << "\n\n";
    const auto& buys = r.purchases();
    o << "Tutorial finished: "
      << (r.tutorial_done() ? clock(*r.tutorial_done()) : std::string("not finished")) << "\n";
    o << "Purchases: " << buys.size() << " of " << r.zones_total() << " zones";
    if (r.gym_full())
        o << "; the gym was full at " << clock(*r.gym_full());
    else
        o << "; the gym was not full at the end";
    o << "\n";
    if (!r.unbought().empty()) {
        o << "Not bought:";
        for (auto& [name, price] : r.unbought())
            o << " " << item_of(name) << " (" << name << ", " << price << ")";
        o << "\n";
        if (!r.gym_full()) {
            // The sample counts payments, not money, so the pile is multiplied by the value of one
            // payment before it is set beside the balance.
            long pile = r.samples().empty() ? 0 : r.samples().back().desk_payments;
            o << "  at the end the balance was " << r.money() << " with " << pile * birikenParaScript::payment
              << " lying on the cash desk\n";
        }
    }
    // Stretches between purchases in regular play (after the tutorial, until the gym is full or the end).
    const double from = r.tutorial_done().value_or(0);
    // Without a finished tutorial the window starts at 0, and without a full gym it ends at the
    // last look, so the figures below always have both bounds.
    const double to = r.gym_full().value_or(r.end_time());
    double prev = from, longest = 0, longest_at = from;
    int over2 = 0, over4 = 0;
    for (const auto& b : buys) {
        // Purchases made during the tutorial are skipped without moving `prev`, so the first gap
        // runs from the tutorial's end. With the tutorial done at 90 and purchases at 60, 100 and
        // 350, the gaps are 10 and 250, and the longest starts at 100.
        if (b.time < from) continue;
        const double gap = b.time - prev;
        if (gap > longest) longest = gap, longest_at = prev;
        // Each comparison adds 0 or 1, and a gap of 250 s counts in both totals.
        over2 += gap > 120;
        over4 += gap > 240;
        prev = b.time;
    }
    // The time since the last purchase can also be the longest stretch: a last purchase at 350 in
    // a run ending at 900 gives 550. Once the gym is full this tail is left out.
    if (to - prev > longest && !r.gym_full()) longest = to - prev, longest_at = prev;
    o << "Longest stretch without a purchase after the tutorial: " << clock(longest) << " (from "
      << clock(longest_at) << "); stretches over 2 min: " << over2 << ", over 4 min: " << over4 << "\n";
    o << "Longest stretch with nothing within reach (balance and desk together below every price offered): "
      << clock(r.longest_out_of_reach()) << " (from " << clock(r.longest_out_of_reach_from())
      << "); over 2 min: " << r.out_of_reach_over(2) << ", over 4 min: " << r.out_of_reach_over(4) << "\n";
    o << "Money: started " << r.start_money() << ", earned " << r.earned() << ", spent " << r.spent()
      << ", balance " << r.money() << "\n";
    // A window from 90 to 990 gives thirds of 300 s, split at 390 and 690. The last third ends at
    // `to` itself, so rounding in the sums cannot shift its end.
    const double third = (to - from) / 3;
    o << "Income per minute (regular play in thirds): early "
      << std::lround(income_per_minute(r, from, from + third)) << ", middle "
      << std::lround(income_per_minute(r, from + third, from + 2 * third)) << ", late "
      << std::lround(income_per_minute(r, from + 2 * third, to));
    // A rate for the full gym is printed only when over a minute followed, so a few seconds are
    // never scaled up to a whole minute.
    if (r.gym_full() && r.end_time() > *r.gym_full() + 60)
        o << ", full gym " << std::lround(income_per_minute(r, *r.gym_full(), r.end_time()));
    o << "\n\n";

    o << "Customers: " << r.customers_total() << " came, " << r.admitted() << " admitted, " << r.trained()
      << " trained, " << r.drinks() << " drinks served, " << r.payments() << " payments made at the desk, "
      << r.collected() << " collected\n";
    const auto& stuck = r.stuck();
    double wait_sum = 0, wait_max = 0;
    int helped = 0;
    for (const auto& s : stuck) {
        wait_sum += s.wait;
        wait_max = std::max(wait_max, s.wait);
        helped += s.helped;
    }
    o << "Stuck trainees: " << stuck.size() << " (" << helped << " helped on)";
    // The average needs at least one entry, or it would divide by zero. Waits cut short by the end
    // of the run count in it too.
    if (!stuck.empty())
        o << ", waiting for help " << fixed1(wait_sum / stuck.size()) << " s on average, " << fixed1(wait_max)
          << " s at most";
    o << "\n";
    o << "Longest wait at each step of the road:\n";
    for (int i = 0; i < step_count; ++i) {
        const auto& l = r.longest()[i];
        char line[160];
        // Customer 0 is the default in LongestWait and means that no wait was recorded for this
        // step, so a real customer must not have the id 0.
        if (l.customer == 0)
            std::snprintf(line, sizeof line, "  %-11s -\n", step_name(static_cast<Step>(i)));
        else
            std::snprintf(line, sizeof line, "  %-11s %6.1f s  (customer %d from %s)\n",
                          step_name(static_cast<Step>(i)), l.seconds, l.customer, clock(l.from).c_str());
        o << line;
    }
    o << "\nChains completed:";
    if (r.chain_done().empty()) o << " none";
    for (auto& [name, t] : r.chain_done())
        o << "\n  " << item_of(name) << " (" << name << ") at " << clock(t);
    o << "\n\nPurchases:\n   time  item               zone          price  balance after\n";
    for (const auto& b : buys) {
        char line[160];
        // The temporary strings live until snprintf returns, so their c_str() pointers hold. The
        // widths are minimums: a long zone name pushes the row wider, and only the buffer's 159
        // characters cut it.
        std::snprintf(line, sizeof line, "  %5s  %-17s  %-12s %6d  %6d\n", clock(b.time).c_str(),
                      (std::string(item_of(b.zone)) + " " + std::to_string(b.nth)).c_str(), b.zone.c_str(),
                      b.price, b.money_after);
        o << line;
    }
    return o.str();
}

std::string timeline_csv(const PlayRecord& r) {
    std::ostringstream o;
    o << "second,money,desk_payments,earned,spent,income_last_minute,purchases,inside,capacity";
    // Header and rows both run through the steps by index, so the order of Step fixes the columns.
    for (int i = 0; i < step_count; ++i) o << "," << step_column(static_cast<Step>(i));
    o << "\n";
    const auto& s = r.samples();
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Row 75 subtracts the total of row 15. During the first minute the base is 0, so the
        // column shows all income so far.
        const long before = i >= 60 ? s[i - 60].earned : 0;
        o << s[i].second << "," << s[i].money << "," << s[i].desk_payments << "," << s[i].earned << ","
          << s[i].spent << "," << (s[i].earned - before) << "," << s[i].purchases << "," << s[i].inside << ","
          << s[i].capacity;
        for (int c : s[i].customers) o << "," << c;
        o << "\n";
    }
    return o.str();
}

std::string purchases_csv(const PlayRecord& r) {
    std::ostringstream o;
    // Fields are written without quotes, so item and zone names must hold no commas or line
    // breaks.
    o << "time_s,item,zone,nth,price,money_after\n";
    for (const auto& b : r.purchases())
        o << fixed1(b.time) << "," << item_of(b.zone) << "," << b.zone << "," << b.nth << "," << b.price
          << "," << b.money_after << "\n";
    return o.str();
}

std::string stuck_csv(const PlayRecord& r) {
    std::ostringstream o;
    o << "stuck_at_s,station,wait_s,helped\n";
    // A 0 under helped marks a wait that ended with the run instead of with help.
    for (const auto& s : r.stuck())
        o << fixed1(s.start) << "," << s.station << "," << fixed1(s.wait) << "," << (s.helped ? 1 : 0)
          << "\n";
    return o.str();
}

std::string write_report(const std::string& dir, const PlayRecord& record, const RunInfo& info) {
    std::error_code ec;
    // The error_code overload reports failure without throwing, and a folder that already exists
    // is no error.
    std::filesystem::create_directories(dir, ec);
    if (ec) return "--report: cannot make the folder " + dir + ": " + ec.message();
    const std::filesystem::path d(dir);
    // Each file whole under a fresh name, then renamed over the old one: a link planted in the folder is
    // replaced, never written through.
    auto write = [&](const char* name, const std::string& text) -> std::string {
        if (auto problem = rt::replace_file(d / name, text); !problem.empty()) return "--report: " + problem;
        return "";
    };
    // The braced list is built in full before the loop starts, so all four texts exist before the
    // first file is replaced. If a later write fails, the files already replaced stay.
    for (auto [name, text] :
         {std::pair{"summary.txt", summary_text(record, info)},
          std::pair{"timeline.csv", timeline_csv(record)}, std::pair{"purchases.csv", purchases_csv(record)},
          std::pair{"stuck.csv", stuck_csv(record)}})
        if (auto e = write(name, text); !e.empty()) return e;
    if (auto e = draw_money_chart(record, (d / "money.png").string()); !e.empty()) return e;
    if (auto e = draw_customers_chart(record, (d / "customers.png").string()); !e.empty()) return e;
    return "";
}

namespace {

// What is bought outside the station families; the families' rows come from their table. The legend lists
// the locker, then the families, then the rest.
struct OtherItem {
    std::string_view zone;
    ZoneItem what;
    std::string_view word;  // in the charts' legend
};
constexpr OtherItem locker_item{contract::zones::BuyDolap, {"locker", 'L'}, "locker"};
constexpr OtherItem later_items[] = {
    {contract::zones::BuySalon, {"second hall", 'H'}, "hall"},
    {contract::zones::BuyBarmen, {"bartender", 'R'}, "bartender"},
    {contract::zones::BuyBuyurcu, {"greeter", 'G'}, "greeter"},
};

}  // namespace

// Names are matched whole, the families first. A zone found in no table still gets a row, as
// "item" with the mark '?'.
ZoneItem zone_item(const std::string& zone) {
    for (const StationFamily& f : kStationFamilies)
        if (zone == f.zone_name) return {f.item, f.mark};
    if (zone == locker_item.zone) return locker_item.what;
    for (const OtherItem& other : later_items)
        if (zone == other.zone) return other.what;
    return {"item", '?'};
}

std::string purchase_legend() {
    std::string out = "purchase:";
    const char* gap = " ";
    auto add = [&](char mark, std::string_view word) {
        out += gap;
        out += mark;
        out += ' ';
        out += word;
        // The first entry follows the colon after one space, the later ones after two. `gap` is
        // captured by reference, so the change lasts from call to call.
        gap = "  ";
    };
    add(locker_item.what.mark, locker_item.word);
    // Families appear under their key here, not under the item name that zone_item returns.
    for (const StationFamily& f : kStationFamilies) add(f.mark, f.key);
    for (const OtherItem& other : later_items) add(other.what.mark, other.word);
    return out;
}

}  // namespace gymfloor
