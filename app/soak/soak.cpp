/*
 * Prepares gyms as lists of store keys, plays one with the autoplayer and condenses the outcome
 * into a printable report. A run writes its keys into a new store file, starts the game on that
 * file, then begins recording before the first frame is stepped. After each frame the checked run
 * looks at the world; its violations, figures and kept replay are copied into the result once play
 * ends. The world's settings store supplies the money at both ends.
 */
#include "app/soak/soak.hpp"

#include <cctype>
#include <filesystem>
#include <iomanip>
#include <map>
#include <sstream>

#include "app/automation/state_snapshot.hpp"
#include "app/autoplay/autoplay.hpp"
#include "app/replay/checked_run.hpp"
#include "app/setup/game_setup.hpp"
#include "frame/contract.hpp"
#include "frame/tutorial_sample.hpp"
#include "player/biriken_para_script.hpp"
#include "player/full_gym.hpp"
#include "player/manager.hpp"
#include "player/player_controller.hpp"
#include "runtime/core/world.hpp"
#include "runtime/store/settings_store.hpp"
#include "stations/station_families.hpp"

namespace gymfloor {

std::vector<SoakSetup> soak_setups() {
    std::vector<std::pair<std::string, int>> full{{"Money", 0}};
    for (const auto& [key, value] : full_gym_purchases()) full.emplace_back(key, value);
    // Half the stations for 24 customers: the drink bar is busy and the player serves it by hand.
    auto half = full;
    // Edits the copy, so the full gym keeps its values. The division drops a remainder: a family
    // of 5 would get 2 stations.
    for (auto& [key, value] : half) {
        if (key == QelTemplate::contract::keys::Barmen) value = 0;
        for (const StationFamily& family : kStationFamilies)
            if (key == family.count_key) value = family.size / 2;
    }
    return {
        {"full gym", full, true},
        {"half the stations, no bartender", half, false},
        {"growing gym",
         {{"tutorial", 1},
          {QelTemplate::TutorialSample::count_key_name, 1},
          {"AlinanDolapSayisi", 1},
          {std::string(QelTemplate::contract::family(QelTemplate::contract::first_run_family).count_key), 1},
          {"Money", Manager::starting_money}},
         true},
    };
}

std::string SoakResult::summary() const {
    std::ostringstream out;
    const double minutes = seconds / 60.0;
    // The fixed one-decimal format holds for every floating-point figure below: 7200 seconds print
    // as 120.0 game-minutes. Earnings are computed from payments and drinks, not from the change
    // in money, which spending also lowers. A run that never started has zero minutes and reports
    // 0 instead of dividing by it.
    out << std::fixed << std::setprecision(1) << setup << ", seed " << seed << ", " << minutes
        << " game-minutes: " << figures.admitted << " admitted, " << figures.paid << " served and paid, "
        << figures.left - figures.paid << " left unserved, " << figures.trainings << " trainings, "
        << figures.drinks << " drinks, " << figures.collected << " payments collected, " << figures.spent
        << " spent, money " << money_start << " -> " << money_end << ", earned "
        << (minutes > 0 ? (double(birikenParaScript::payment) * figures.collected +
                           double(PlayerController::drink_price) * figures.drinks) /
                              minutes
                        : 0)
        << " per game-minute, longest wait " << figures.longest_wait << " s";
    if (figures.longest_wait_customer >= 0)
        out << " (customer " << figures.longest_wait_customer << " in " << figures.longest_wait_line << ")";
    if (!at_end.empty()) out << "\n  at the end: " << at_end;
    for (const auto& v : violations) out << "\n  BROKEN " << v.text();
    for (const auto& e : errors) out << "\n  ERROR " << e;
    if (!replay.empty()) out << "\n  the run up to its failure plays back with: gymfloor --replay " << replay;
    return out.str();
}

SoakResult run_soak(const SoakSetup& setup, unsigned seed, double seconds, const std::string& dir,
                    const FrameRules& more_rules) {
    SoakResult result;
    result.setup = setup.name;
    result.seed = seed;
    Options options;
    options.headless = true;
    options.seed = seed;
    std::filesystem::create_directories(dir);
    options.store_path = (std::filesystem::path(dir) / ("soak-" + std::to_string(seed) + ".db")).string();
    // The file name holds the seed but not the setup, so a second setup with the same seed meets
    // the first one's file. Removing it keeps old progress out; runs sharing a seed and `dir` must
    // not overlap.
    std::filesystem::remove(options.store_path);
    {
        // The inner scope destroys this store before start_game receives the same path.
        rt::SettingsStore store;
        store.open(options.store_path);
        for (const auto& [key, value] : setup.store) store.set_int(key, value);
    }
    std::string error;
    replay::StoreKeys store_before;
    auto world = start_game(options, error, &store_before);
    // A failed start still returns a result: the message in `errors` makes ok() false, and the
    // figures keep their defaults.
    if (!world) {
        result.errors.push_back(error);
        return result;
    }
    track_customers(*world);
    replay::CheckedRun run(*world, more_rules);
    std::string slug = setup.name;
    // Each character other than a letter or digit becomes one '-', so "half the stations, no
    // bartender" yields "half-the-stations--no-bartender". Unlike the store's name, the replay's
    // includes the setup, so setups sharing a seed don't overwrite each other's replays.
    for (char& c : slug)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
    const auto replay_path =
        std::filesystem::path(dir) / ("soak-" + slug + "-seed" + std::to_string(seed) + ".replay");
    // Failing to record doesn't stop the run, but it does make the result not ok.
    if (!run.record(replay_path.string(), seed, store_before, error)) result.errors.push_back(error);
    if (!setup.bartender_offered) run.recorder().hide(*world, "BuyBarmen");

    AutoplaySession session(*world);
    auto& store = world->service<rt::SettingsStore>();
    result.money_start = store.get_int("Money");
    // The rate of 60.0 and the step of 1.0 / 60.0 describe the same frame; change them together.
    autoplay_for(*world, session, seconds, 60.0, [&] { run.after_frame(1.0 / 60.0); });
    result.violations = run.violations();
    result.replay = run.kept();
    // Game time read from the world, not the length asked for; summary() divides earnings by it.
    result.seconds = world->time().scene_time();
    {
        // Counts customers by line and state. The suffixes add up, so one who is in no line,
        // leaving and inactive counts under "no line leaving hidden". The map sorts the keys,
        // which keeps the order of the text steady between runs.
        const auto last = take_snapshot(*world);
        std::map<std::string, int> where;
        for (const auto& c : last.customers) {
            std::string key = c.line == Line::None ? "no line" : std::string(line_name(c.line));
            if (c.leaving) key += " leaving";
            if (!c.active) key += " hidden";
            ++where[key];
        }
        std::ostringstream text;
        text << "inside " << last.turnstile.inside << " of " << last.turnstile.capacity << ";";
        for (const auto& [k, n] : where) text << " " << n << " " << k << ";";
        text << " stuck " << last.stuck_count;
        result.at_end = text.str();
    }
    result.figures = run.figures();
    result.money_end = store.get_int("Money");
    // Logged errors join any recording error already in the list, so either kind fails the run
    // even when no rule broke.
    for (const auto& e : world->log().entries())
        if (e.level == rt::LogLevel::Error) result.errors.push_back(e.text);
    return result;
}

}  // namespace gymfloor
