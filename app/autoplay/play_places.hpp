// What a player sees of the gym's layout: where the purchase zones, the service spots, the help zones and
// the tutorial's floor zones are, which of them are shown, and where the on-screen buttons sit. The
// autoplayer reads this next to the state line; nothing here changes the game.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/core/world.hpp"

namespace gymfloor {

// Finds the layout's objects once (again after a scene load) so that a look costs no search of the tree.
class PlacesView {
  public:
    explicit PlacesView(rt::World& world) : world_(world) {}
    // {"zones": [{name, active, price, selling, pos, box}], "tutorial_zones": [{name, pos, box}] (shown
    // ones),
    //  "turnstile" | "drink" | "desk": {pos, box} or null, "help_zones": [{family, k, pos, box}] (every
    //  station's), "help_button_at" | "start_button_at" | "continue_button_at" (the end card's, once the
    //  end panel is fully shown): [x, y] in canvas units (origin top left) or null}.
    // `box` is the floor rectangle [min x, min z, max x, max z] of the volume's enabled colliders.
    // Valid until the next look.
    const nlohmann::json& look();

  private:
    void find_all();

    rt::World& world_;
    int scene_loads_ = -1;
    nlohmann::json cache_;
    std::vector<rt::Ref<rt::Object>> zones_, tutorial_zones_;
    rt::Ref<rt::Object> turnstile_, drink_, desk_, start_button_, avatar_;
    struct Help {
        std::string family;
        int k;
        rt::Ref<rt::Object> zone;
    };
    std::vector<Help> help_;
};

}  // namespace gymfloor
