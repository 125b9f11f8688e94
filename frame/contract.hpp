// The strings where code and scene content meet: tags, trigger-volume and object names, resource paths,
// animation parameters and the names of methods scheduled by name. Every comparison, load, parameter and
// by-name call in the game uses these, so a renamed object in content breaks in one known place.
// Matching is exact and case-sensitive.
#pragma once

#include <array>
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

// In activity order: the customer's drawn activity 1..4 picks families[activity - 1].
enum class StationFamily { KosuBandi = 0, Bisiklet = 1, BencPress = 2, Dumbell = 3 };

struct FamilyNames {
    StationFamily family;
    std::string_view id;              // short id for tools: "treadmill", "bike", "bench", "dumbbell"
    int count;                        // stations in the family
    int activity;                     // the customer's drawn activity number
    std::string_view arrival;         // arrival volume prefix: "KosuBandi" + k
    std::string_view help_zone;       // help zone prefix: "KosuBandiHadiAlan" + k
    std::string_view model;           // training model (and handoff method) prefix: "KosuBandiGirl" + k
    std::string_view purchase_zone;   // purchase-zone object name
    std::string_view count_key;       // saved purchase count
    std::string_view model_trigger;   // the training model's exercise trigger
    std::string_view player_trigger;  // the player's helping parameter
};

inline constexpr std::array<FamilyNames, 4> station_families{{
    {StationFamily::KosuBandi, "treadmill", 8, 1, "KosuBandi", "KosuBandiHadiAlan", "KosuBandiGirl",
     zones::BuyKosuBandi, "alinanKosuBandiSayisi", "Run", "GazKosuBandi"},
    {StationFamily::Bisiklet, "bike", 8, 2, "Bisiklet", "BisikletHadiAlan", "BisikletGirl", zones::Bisiklet,
     "alinanBisikletSayisi", "Bicycle", "GazBisiklet"},
    {StationFamily::BencPress, "bench", 6, 3, "BencPress", "BencPressHadiAlan", "BencPressGirl",
     zones::BencPress, "alinanBencPressSayisi", "BenchPress", "GazBenchPress"},
    // The dumbbell models are spelled "Dambil", the volumes "Dumbell".
    {StationFamily::Dumbell, "dumbbell", 6, 4, "Dumbell", "DumbellHadiAlan", "DambilGirl", zones::BuyDumbell,
     "alinanDumbellSayisi", "Dumbell", "GazDumbell"},
}};

inline constexpr int station_count = 8 + 8 + 6 + 6;

constexpr const FamilyNames& family(StationFamily f) {
    return station_families[static_cast<int>(f)];
}

// Which of a station's numbered names.
enum class StationName { Arrival, HelpZone, Model };

struct StationId {
    StationFamily family;
    int k;
    bool operator==(const StationId&) const = default;
};

// "KosuBandi3", "BisikletHadiAlan0", "DambilGirl5", ... Empty when k lies outside the family.
std::string station_name(StationName kind, StationFamily f, int k);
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
