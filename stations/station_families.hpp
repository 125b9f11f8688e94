// The four station families in one table. Everything that exists once per station (arrival volume, help
// zone, training model, handoff method, purchase zone, saved count) is named from this table, so code that
// acts per station loops over it instead of repeating itself per family.
#pragma once

#include <array>
#include <string>
#include <string_view>

struct StationFamily {
    std::string_view key;  // "treadmill", "bike", "bench", "dumbbell"
    int size;              // stations in the family
    int zone_count;        // purchase zones in its chain (one more where a "sold out" zone follows)
    int activity;          // the customer's drawn `random` that picks this family
    int hadiint;           // the player's cheer number
    std::string_view station_prefix;  // arrival volume k is station_prefix + k ("KosuBandi3")
    std::string_view help_prefix;     // help zone k ("KosuBandiHadiAlan3")
    std::string_view model_prefix;    // training model k and handoff method k ("KosuBandiGirl3")
    std::string_view record_type;     // occupancy record component on each station
    std::string_view count_key;       // saved number bought
    std::string_view zone_name;       // name of every purchase zone of the chain
    std::string_view station_list;    // GymAletleri list
    std::string_view zone_list;       // BuyGymAletController list
    std::string_view model_list;      // TrainingModels list
    std::string_view cheer_trigger;   // the avatar's cheer parameter
    std::string_view exercise;        // the model's CustomerState and its animation trigger

    std::string station_name(int k) const { return std::string(station_prefix) + std::to_string(k); }
    std::string help_name(int k) const { return std::string(help_prefix) + std::to_string(k); }
    std::string model_name(int k) const { return std::string(model_prefix) + std::to_string(k); }
};

// In the order arrival volumes are compared: treadmills, bikes, bench presses, dumbbell stations.
inline constexpr std::array<StationFamily, 4> kStationFamilies{{
    {"treadmill", 8, 8, 1, 0, "KosuBandi", "KosuBandiHadiAlan", "KosuBandiGirl", "KosuBandiReach",
     "alinanKosuBandiSayisi", "BuyKosuBandi", "kosubantlari", "BUYkosubantlari", "KosuBandiGirls",
     "GazKosuBandi", "Run"},
    {"bike", 8, 8, 2, 1, "Bisiklet", "BisikletHadiAlan", "BisikletGirl", "BisikletReach",
     "alinanBisikletSayisi", "Bisiklet", "bisikletler", "BUYbisikletler", "BisikletGirls", "GazBisiklet",
     "Bicycle"},
    {"bench", 6, 7, 3, 2, "BencPress", "BencPressHadiAlan", "BencPressGirl", "BencPressReach",
     "alinanBencPressSayisi", "BencPress", "benchpressler", "BUYbenchpressler", "BencPressGirls",
     "GazBenchPress", "BenchPress"},
    {"dumbbell", 6, 7, 4, 3, "Dumbell", "DumbellHadiAlan", "DambilGirl", "DumbellReach",
     "alinanDumbellSayisi", "BuyDumbell", "dumbeller", "BUYdumbeller", "DambilGirls", "GazDumbell",
     "Dumbell"},
}};
