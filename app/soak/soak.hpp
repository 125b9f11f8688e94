// The soak: a long headless run of the real game, played by the autoplayer (admits, helps stuck trainees,
// serves drinks, collects, buys), with the conservation rules checked after every frame. It stops at the
// first broken rule and names the frame, the rule and the customer.
#pragma once

#include <string>
#include <vector>

#include "app/autoplay/conservation.hpp"

namespace gymfloor {

struct SoakSetup {
    std::string name;
    std::vector<std::pair<std::string, int>> store;  // written before the game starts
    bool bartender_offered = true;                   // false hides the bartender's purchase zone
};

// A gym with every family, eight lockers, the greeter and the bartender; the same without the bartender;
// and a small gym that has to buy its way up.
std::vector<SoakSetup> soak_setups();

struct SoakResult {
    std::string setup;
    unsigned seed = 0;
    double seconds = 0;
    ConservationFigures figures;
    long long money_start = 0, money_end = 0;
    std::vector<Violation> violations;  // the first frame's, when a rule broke
    std::vector<std::string> errors;    // errors the game logged
    std::string at_end;                 // where the customers were when the run ended
    std::string replay;                 // a failed run's replay, ending at the frame that failed
    bool ok() const { return violations.empty() && errors.empty(); }
    std::string summary() const;
};

// Plays `seconds` of game time at 60 frames per second on a store file under `dir`, checking the
// conservation rules after every frame (and `more_rules` when given). A run that breaks one or logs an
// error leaves its replay under `dir`, ending at the first frame that failed.
SoakResult run_soak(const SoakSetup& setup, unsigned seed, double seconds, const std::string& dir,
                    const FrameRules& more_rules = {});

}  // namespace gymfloor
