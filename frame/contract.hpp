// The strings where code and scene content meet: tags, trigger-volume and object names, resource paths,
// animation parameters and the names of methods scheduled by name. Every comparison, load, parameter and
// by-name call in the game uses these, so a renamed object in content breaks in one known place.
// Matching is exact and case-sensitive.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace QelTemplate::contract {

// Tags, read from the other collider in trigger callbacks.
namespace tags {
inline constexpr std::string_view Player = "Player";
inline constexpr std::string_view Customer = "Customer";
inline constexpr std::string_view SoyunmaOdasi = "SoyunmaOdasi";  // the changing-room volume
}  // namespace tags

// Trigger-volume object names, read from the other collider.
namespace volumes {
inline constexpr std::string_view Kasa = "Kasa";  // cash desk, carries birikenParaScript
inline constexpr std::string_view Drink = "Drink";
inline constexpr std::string_view DrinkTargets = "DrinkTargets";
inline constexpr std::string_view CustomerExit = "CustomerExit";
}  // namespace volumes

// Door object names, read from the door's own object.
namespace doors {
inline constexpr std::string_view GymDoor = "GYMDOOR";
inline constexpr std::string_view GymDoor2 = "GYMDOOR2";
}  // namespace doors

// Purchase-zone object names, read from the zone's own object. The bench-press and bike zones carry the
// bare equipment words.
namespace zones {
inline constexpr std::string_view BuyDolap = "BuyDolap";
inline constexpr std::string_view BuyKosuBandi = "BuyKosuBandi";
inline constexpr std::string_view BencPress = "BencPress";
inline constexpr std::string_view Bisiklet = "Bisiklet";
inline constexpr std::string_view BuyDumbell = "BuyDumbell";
inline constexpr std::string_view BuyBarmen = "BuyBarmen";
inline constexpr std::string_view BuySalon = "BuySalon";
inline constexpr std::string_view BuyBuyurcu = "BuyBuyurcu";
}  // namespace zones

// Loadable resources.
namespace resources {
inline constexpr std::string_view BoyCustomer = "prefabs/BoyCustomer";
inline constexpr std::string_view Money = "prefabs/Money";
inline constexpr std::string_view MiniMoney = "prefabs/MiniMoney";
}  // namespace resources

// Names of the SoundManager's entries that game code plays (PlaySound).
namespace sounds {
inline constexpr std::string_view click = "click";        // a button pressed
inline constexpr std::string_view purchase = "purchase";  // a purchase paid
inline constexpr std::string_view pop = "pop";            // a bought item appears
inline constexpr std::string_view fail = "fail";          // a zone entered without the money for it
inline constexpr std::string_view coin = "coin";          // money collected or earned
inline constexpr std::string_view drink = "drink";        // a drink served
inline constexpr std::string_view cheer = "cheer";        // a stuck trainee helped on
inline constexpr std::string_view door = "door";
}  // namespace sounds

// Animation parameters.
namespace anim {
// player (bools)
inline constexpr std::string_view Idle = "Idle";
inline constexpr std::string_view Walk = "Walk";
// player while helping: the per-family "Gaz..." parameters are in the station family table
// walking customer (triggers; "Walk" and "Idle" as above)
inline constexpr std::string_view Transform = "Transform";
inline constexpr std::string_view Drink = "Drink";
// capacity sign
inline constexpr std::string_view Kapasitedolu = "kapasitedolu";
// training models: the per-family exercise trigger is in the station family table
}  // namespace anim

// Methods scheduled by name or routines started by name. The 28 handoff methods carry the training-model
// names of the station family table.
namespace methods {
inline constexpr std::string_view geciktir = "geciktir";  // turnstile and walking customer
inline constexpr std::string_view Geciktir = "Geciktir";  // purchase zone
inline constexpr std::string_view DrinkSonrasiGezmeGecikme = "DrinkSonrasiGezmeGecikme";  // player avatar
inline constexpr std::string_view SetFalse = "SetFalse";                                  // training model
inline constexpr std::string_view MusteriCreate = "MusteriCreate";  // turnstile spawn routine
}  // namespace methods

// Saved-progress keys of the game (the frame's own keys live with DataManager and TutorialBase).
namespace keys {
inline constexpr std::string_view Money = "Money";
inline constexpr std::string_view AlinanDolapSayisi = "AlinanDolapSayisi";
inline constexpr std::string_view Barmen = "Barmen";
inline constexpr std::string_view Salon = "Salon";
inline constexpr std::string_view Buyurcu = "Buyurcu";
inline constexpr std::string_view tutorial = "tutorial";
// Payments waiting on the cash desk, so that earned money outlives a restart or a kill.
inline constexpr std::string_view BirikenPara = "BirikenPara";
// What the end panel tells about a save: game time played (whole seconds, saved with every change of the
// balance), the time it took to fill the gym, the customers served (paid at the desk), the money earned
// (payments collected and drinks), and whether the panel has been shown (once per save).
inline constexpr std::string_view PlaySeconds = "PlaySeconds";
inline constexpr std::string_view FullGymSeconds = "FullGymSeconds";
inline constexpr std::string_view ServedCustomers = "ServedCustomers";
inline constexpr std::string_view EarnedMoney = "EarnedMoney";
inline constexpr std::string_view FinishShown = "FinishShown";
// per-family purchase counts: in the station family table
}  // namespace keys

// ---------------------------------------------------------------- station families

// One row per family of stations. Everything that exists once per family or once per station (arrival
// volumes, help zones, training models and their handoff methods, purchase zones, saved counts, the
// registries' lists and the occupancy record's type) is named here, and code that acts per station loops
// over the table instead of repeating itself per family. Rows are written with designated initialisers, so
// a field given out of place does not compile.
struct StationFamily {
    enum class Id { KosuBandi, Bisiklet, BencPress, Dumbell };
    using enum Id;

    Id family;              // which family the row is; rows stand in this order
    std::string_view key;   // short id for tools: "treadmill", "bike", "bench", "dumbbell"
    std::string_view item;  // what reports call one station: "treadmill", "bench press", ...
    char mark;              // the station's letter on the report's charts
    int size;               // stations in the family
    int zone_count;         // purchase zones in its chain (one more where a "sold out" zone follows)
    bool second_hall;       // stands behind the second hall's door, shut until the hall is bought
    int activity;           // the customer's drawn `random` that picks this family
    int hadiint;            // the player's cheer number
    std::string_view station_prefix;  // arrival volume k: "KosuBandi" + k
    std::string_view help_prefix;     // help zone k: "KosuBandiHadiAlan" + k
    std::string_view model_prefix;    // training model k and handoff method k: "KosuBandiGirl" + k
    std::string_view record_type;     // occupancy record component on each station
    std::string_view count_key;       // saved number bought
    std::string_view zone_name;       // name of every purchase zone of the chain
    std::string_view sign;            // the word on its purchase zones' labels
    std::string_view station_list;    // GymAletleri list of the stations
    std::string_view zone_list;       // BuyGymAletController list of the purchase zones
    std::string_view model_list;      // TrainingModels list of the training models
    std::string_view cheer_trigger;   // the player's helping parameter
    std::string_view exercise;        // the model's CustomerState and its exercise trigger
    int exercise_state;               // that CustomerState's number

    std::string station_name(int k) const { return std::string(station_prefix) + std::to_string(k); }
    std::string help_name(int k) const { return std::string(help_prefix) + std::to_string(k); }
    std::string model_name(int k) const { return std::string(model_prefix) + std::to_string(k); }
};

// In activity order, which is also the order arrival volumes are compared in: the customer's drawn activity
// 1..4 picks station_families[activity - 1].
inline constexpr std::array<StationFamily, 4> station_families{{
    {.family = StationFamily::KosuBandi,
     .key = "treadmill",
     .item = "treadmill",
     .mark = 'T',
     .size = 8,
     .zone_count = 8,
     .second_hall = false,
     .activity = 1,
     .hadiint = 0,
     .station_prefix = "KosuBandi",
     .help_prefix = "KosuBandiHadiAlan",
     .model_prefix = "KosuBandiGirl",
     .record_type = "KosuBandiReach",
     .count_key = "alinanKosuBandiSayisi",
     .zone_name = zones::BuyKosuBandi,
     .sign = "TREADMILL",
     .station_list = "kosubantlari",
     .zone_list = "BUYkosubantlari",
     .model_list = "KosuBandiGirls",
     .cheer_trigger = "GazKosuBandi",
     .exercise = "Run",
     .exercise_state = 1},
    {.family = StationFamily::Bisiklet,
     .key = "bike",
     .item = "bike",
     .mark = 'K',
     .size = 8,
     .zone_count = 8,
     .second_hall = true,
     .activity = 2,
     .hadiint = 1,
     .station_prefix = "Bisiklet",
     .help_prefix = "BisikletHadiAlan",
     .model_prefix = "BisikletGirl",
     .record_type = "BisikletReach",
     .count_key = "alinanBisikletSayisi",
     .zone_name = zones::Bisiklet,
     .sign = "BIKE",
     .station_list = "bisikletler",
     .zone_list = "BUYbisikletler",
     .model_list = "BisikletGirls",
     .cheer_trigger = "GazBisiklet",
     .exercise = "Bicycle",
     .exercise_state = 0},
    {.family = StationFamily::BencPress,
     .key = "bench",
     .item = "bench press",
     .mark = 'B',
     .size = 6,
     .zone_count = 7,
     .second_hall = false,
     .activity = 3,
     .hadiint = 2,
     .station_prefix = "BencPress",
     .help_prefix = "BencPressHadiAlan",
     .model_prefix = "BencPressGirl",
     .record_type = "BencPressReach",
     .count_key = "alinanBencPressSayisi",
     .zone_name = zones::BencPress,
     .sign = "BENCH",
     .station_list = "benchpressler",
     .zone_list = "BUYbenchpressler",
     .model_list = "BencPressGirls",
     .cheer_trigger = "GazBenchPress",
     .exercise = "BenchPress",
     .exercise_state = 2},
    // The dumbbell models are spelled "Dambil", the volumes "Dumbell".
    {.family = StationFamily::Dumbell,
     .key = "dumbbell",
     .item = "dumbbell station",
     .mark = 'D',
     .size = 6,
     .zone_count = 7,
     .second_hall = true,
     .activity = 4,
     .hadiint = 3,
     .station_prefix = "Dumbell",
     .help_prefix = "DumbellHadiAlan",
     .model_prefix = "DambilGirl",
     .record_type = "DumbellReach",
     .count_key = "alinanDumbellSayisi",
     .zone_name = zones::BuyDumbell,
     .sign = "DUMBBELLS",
     .station_list = "dumbeller",
     .zone_list = "BUYdumbeller",
     .model_list = "DambilGirls",
     .cheer_trigger = "GazDumbell",
     .exercise = "Dumbell",
     .exercise_state = 3},
}};

constexpr std::size_t family_index(StationFamily::Id f) {
    return static_cast<std::size_t>(f);
}
constexpr std::size_t family_index(const StationFamily& f) {
    return family_index(f.family);
}
constexpr const StationFamily& family(StationFamily::Id f) {
    return station_families[family_index(f)];
}

// Each row stands at its own index and in activity order, so a family can be looked up by either; the
// numbers that pick a family (cheer, exercise) pick one each.
inline constexpr bool families_in_order = [] {
    for (std::size_t i = 0; i < station_families.size(); ++i) {
        const StationFamily& f = station_families[i];
        if (family_index(f) != i || f.activity != static_cast<int>(i) + 1) return false;
        for (std::size_t j = 0; j < i; ++j)
            if (station_families[j].hadiint == f.hadiint ||
                station_families[j].exercise_state == f.exercise_state)
                return false;
    }
    return true;
}();
static_assert(families_in_order, "the station family rows must stand in Id and activity order");

// The family whose first station the first run has the player buy, and where it sends its one customer.
inline constexpr StationFamily::Id first_run_family = StationFamily::BencPress;

inline constexpr int station_count = [] {
    int n = 0;
    for (const StationFamily& f : station_families) n += f.size;
    return n;
}();

// Which of a station's numbered names.
enum class StationName { Arrival, HelpZone, Model };

struct StationId {
    StationFamily::Id family;
    int k;
    bool operator==(const StationId&) const = default;
};

// "KosuBandi3", "BisikletHadiAlan0", "DambilGirl5", ... Empty when k lies outside the family.
std::string station_name(StationName kind, StationFamily::Id f, int k);
// The family and index a name stands for; nothing for a name outside every family (wrong prefix, index
// beyond the family's size, leading zeros, trailing characters).
std::optional<StationId> match_station_name(StationName kind, std::string_view name);
// Every station's name of one kind, family by family in table order, index order within a family.
std::vector<std::string> station_names(StationName kind);
// The 28 handoff method names (the training-model names).
inline std::vector<std::string> handoff_methods() {
    return station_names(StationName::Model);
}

}  // namespace QelTemplate::contract
