// The four station families in one table. Everything that exists once per station (arrival volume, help
// zone, training model, handoff method, purchase zone, saved count) is named from this table, so code that
// acts per station loops over it instead of repeating itself per family.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "frame/contract.hpp"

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

// In the order arrival volumes are compared: treadmills, bikes, bench presses, dumbbell stations. The
// contract strings (names, keys, parameters) come from the frame's family table, so they are written once;
// this table adds where each family lives in the scene's registries.
namespace station_table_detail {
using QelTemplate::contract::station_families;
constexpr StationFamily row(int f, int zone_count, int hadiint, std::string_view record_type,
                            std::string_view station_list, std::string_view zone_list,
                            std::string_view model_list) {
    const auto& n = station_families[static_cast<std::size_t>(f)];
    return {n.id,        n.count,    zone_count,       n.activity,     hadiint,         n.arrival,
            n.help_zone, n.model,    record_type,      n.count_key,    n.purchase_zone, station_list,
            zone_list,   model_list, n.player_trigger, n.model_trigger};
}
}  // namespace station_table_detail

inline constexpr std::array<StationFamily, 4> kStationFamilies{{
    station_table_detail::row(0, 8, 0, "KosuBandiReach", "kosubantlari", "BUYkosubantlari", "KosuBandiGirls"),
    station_table_detail::row(1, 8, 1, "BisikletReach", "bisikletler", "BUYbisikletler", "BisikletGirls"),
    station_table_detail::row(2, 7, 2, "BencPressReach", "benchpressler", "BUYbenchpressler",
                              "BencPressGirls"),
    station_table_detail::row(3, 7, 3, "DumbellReach", "dumbeller", "BUYdumbeller", "DambilGirls"),
}};

// A family's row number, for registries that hold one list per family in table order.
inline std::size_t family_index(const StationFamily& family) {
    return static_cast<std::size_t>(&family - kStationFamilies.data());
}
