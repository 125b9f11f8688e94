// The game state as one plain value: what the state line prints, typed. It is filled once per request from
// the game's own registrations and rosters; the autoplayer, its record, the conservation rules, the soak,
// the replay checkpoints and the tests read its fields, and the JSON state line is its one serialisation
// (state_line.hpp). Add fields freely; a field's JSON key, once printed, is never renamed.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "runtime/core/world.hpp"

namespace rt {
class AnimService;
}

namespace gymfloor {

// Starts numbering customers (1, 2, ... in creation order, never reused) for `world`. Called once when a
// headless run starts; snapshots taken without it number customers as they are first seen.
void track_customers(rt::World& world);

// Full: every field. Play: what a player acts on, for the autoplayer's frequent looks: no zones (it sees
// them itself), no camera, doors, settings or other panels than the main one, only the stations bought, and
// no events (so that the "since the previous state line" lists of a script are not drained).
enum class StateDetail { Full, Play };

// A number as the state line prints it: rounded to a thousandth, which keeps the line short and free of float
// noise; -0 reads as 0. Every fractional field of the snapshot holds its value so rounded.
double state_rounded(double v);

// A customer's number in a line: empty when the line holds a customer that is gone (no line may).
using CustomerId = std::optional<int>;

struct PanelState {
    bool active = false;
    double alpha = 0;
    bool operator==(const PanelState&) const = default;
};

struct PanelsState {
    PanelState main, game, end, tutorial;  // Play: `main` only
    bool operator==(const PanelsState&) const = default;
};

enum class EndCard { None, Success, Fail };

struct PlayerState {
    glm::dvec3 pos{0};
    bool moving = false;
    bool kinematic = true;
    double facing_deg = 0;
    bool operator==(const PlayerState&) const = default;
};

struct CameraState {
    int view = 0;  // 0 the gym, 1 the close view
    glm::dvec3 pos{0};
    bool operator==(const CameraState&) const = default;
};

struct ZoneState {
    std::string name;
    bool active = false;
    int price = 0;
    std::string label;  // the price as the zone shows it
    std::string item;   // what it sells
    std::string next;   // what it opens once bought
    bool operator==(const ZoneState&) const = default;
};

struct TrainingModelState {
    bool active = false;
    double bar = 0;
    bool stuck = false;
    int plan = 0;  // when it gets stuck
    bool marker = false;
    bool operator==(const TrainingModelState&) const = default;
};

struct StationState {
    std::string family;  // the family's key: "treadmill", ...
    int k = 0;           // its index in the family
    bool active = false;
    bool reserved = false;
    std::vector<CustomerId> working;
    bool spot_taken = false;
    TrainingModelState model;
    bool operator==(const StationState&) const = default;
};

struct TurnstileState {
    std::vector<CustomerId> waiting;
    int inside = 0;
    int capacity = 0;
    bool sign = false;
    bool operator==(const TurnstileState&) const = default;
};

struct CashDeskState {
    int payments = 0;
    int stacks = 0;
    bool operator==(const CashDeskState&) const = default;
};

struct PointerState {
    bool shown = false;
    std::optional<std::string> target;
    bool operator==(const PointerState&) const = default;
};

// The line a customer stands in, named on the line as its owner's list is named.
enum class Line { None, Turnstile, ChangingRoom, DrinkBar, Station };
// "Bekleyenler", "Giyinenler", "Drinkers", "Working"; "" for none.
std::string_view line_name(Line line);

struct CustomerState {
    int id = 0;
    bool active = false;
    glm::dvec3 pos{0};
    std::optional<glm::dvec3> destination;
    double bar = 0;
    bool bar_shown = false;
    bool girl = false;
    bool dressed = false;
    bool leaving = false;
    bool trained = false;
    bool drank = false;
    bool left = false;
    bool paid = false;
    int activity = 0;
    Line line = Line::None;
    bool operator==(const CustomerState&) const = default;
};

struct TutorialState {
    bool present = false;
    int level = 0;
    bool operator==(const TutorialState&) const = default;
};

struct FinishState {
    bool begun = false;
    bool banner = false;
    std::string figures;
    bool operator==(const FinishState&) const = default;
};

struct DoorState {
    bool open = false;
    bool operator==(const DoorState&) const = default;
};

// An effect played or stopped, or an animator's trigger: the object's name and what.
struct FiredEvent {
    std::string object;
    std::string what;
    bool operator==(const FiredEvent&) const = default;
};

// The animators' triggers fired since `cursor`, which moves on to the end of the record.
std::vector<FiredEvent> triggers_fired_since(const rt::AnimService& anim, std::size_t& cursor);

struct StateSnapshot {
    StateDetail detail = StateDetail::Full;
    double time = 0;
    std::int64_t frame = 0;
    std::uint64_t seed = 0;
    std::map<std::string, int, std::less<>> store;

    PanelsState panels;
    EndCard end_card = EndCard::None;
    std::string level_text, frame_money_text, money_text;
    bool settings_open = false;
    bool sound_icon_on = true, vibration_icon_on = true;
    std::string notice;

    std::optional<PlayerState> player;
    bool help_button = false;
    std::optional<CameraState> camera;  // Full only

    std::vector<ZoneState> zones;  // Full only
    // Every station by family and index (Play: only those bought).
    std::vector<StationState> stations;
    std::vector<bool> lockers;
    bool bartender = false, greeter = false;
    bool hall_zone = false, greeter_zone = false, bartender_zone = false;

    TurnstileState turnstile;
    std::vector<CustomerId> changing_room;
    std::vector<CustomerId> drink_bar;
    CashDeskState cash_desk;
    int stuck_count = 0;
    std::string stuck_text;
    std::map<std::string, PointerState, std::less<>> pointers;  // the shown edge pointers, by name
    std::vector<CustomerState> customers;

    TutorialState tutorial;
    int top_up = 0;
    FinishState finish;

    // Full only.
    std::map<std::string, DoorState, std::less<>> doors;
    // Since the previous full snapshot (Full only).
    std::vector<FiredEvent> fired;
    std::vector<std::string> sounds;
    std::vector<std::string> pulses;

    // A stored value, 0 when the key is not stored (as the game reads a missing key).
    int stored(std::string_view key) const;
    const StationState* station(std::string_view family, int k) const;
    const CustomerState* customer(int id) const;
};

// Looks at the game once. A full snapshot takes the events since the previous full snapshot.
StateSnapshot take_snapshot(rt::World& world, StateDetail detail = StateDetail::Full);

}  // namespace gymfloor
