// The autoplayer's choices: from what the screen shows (the state snapshot and the places a player sees),
// what to do next, as a good player would. The rules, in order:
//   1. a stuck trainee is helped first (it blocks a station): walk to its help zone, tap the help button;
//   2. the best purchase (value per coin, below) is bought as soon as it is affordable, collecting the cash
//      desk first when its pile makes it affordable;
//   3. with no greeter, customers waiting while the gym has room are admitted at the turnstile;
//   4. with no bartender, customers in the drink line are served at the drink spot;
//   5. during the first run, the tutorial's floor zone that is shown is walked into (and nothing is bought
//      on the player's own: a first-time player follows the hints);
//   6. payments on the cash desk are collected;
//   7. with nothing else to do, the player helps the greeter admit, or waits at the turnstile (at the desk
//      once the greeter admits and nobody waits).
// Purchase value, in customers served at a time: a locker seats 3 while stations and the drink bar would
// take them (else 1); a station 1 (1.5 for the first of its family, which no customer could use before),
// halved while the lockers cannot fill the stations already there; the second hall's stations count only
// once the hall is bought (they stand behind its door), and the hall is valued by the first bike and
// dumbbell station it opens, at the price of all three; the bartender and the greeter 2 each, for the
// player's time they free. The best value per coin wins; ties go to the cheaper, then the zone listed first.
#pragma once

#include <optional>
#include <string>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "app/automation/state_snapshot.hpp"

namespace gymfloor {

struct PlayGoal {
    std::string what;              // a short phrase for the progress line and the window: "admit", ...
    bool walk = false;             // walk into `box` and stand there
    glm::vec2 pos{0};              // floor point (x, z) to walk to
    glm::vec4 box{0};              // the volume's floor rectangle (min x, min z, max x, max z)
    std::optional<glm::vec2> tap;  // a screen tap to make now (canvas units, origin top left)
};

struct PurchaseChoice {
    int zone = -1;  // index in places.zones
    std::string name;
    int price = 0;
    double value = 0;  // customers served at a time
    double per_coin =
        0;  // value per coin of everything it takes (the hall: with the first stations it opens)
};

class AutoPolicy {
  public:
    // How often the help button is tapped while a trainee is stuck: a quick thumb.
    static constexpr double tap_interval = 0.15;

    PlayGoal decide(const StateSnapshot& state, const nlohmann::json& places);

    // The purchase worth most per coin among the zones offered now, or none.
    static std::optional<PurchaseChoice> best_purchase(const StateSnapshot& state,
                                                       const nlohmann::json& places);

  private:
    double last_tap_ = -1e9;
};

// Whether the floor point lies inside the rectangle, `margin` metres in from its edges (at most a quarter of
// its width and depth).
bool inside_box(glm::vec2 p, glm::vec4 box, float margin);

}  // namespace gymfloor
