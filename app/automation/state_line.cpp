/*
 * Turns a StateSnapshot into one JSON object and prints it on a single line. state_line_json()
 * fills the object key by key, with small helpers for the nested parts; state_line() turns it into
 * text, and dump_state() first takes a full snapshot of the world. The snapshot's detail decides
 * which keys appear, so a Play line is shorter than a Full one. nlohmann::json sorts object keys
 * by default, so the order of the assignments does not show in the output.
 */
#include "app/automation/state_line.hpp"

namespace gymfloor {

using nlohmann::json;

namespace {

json vec(const glm::dvec3& v) {
    return json::array({state_number(v.x), state_number(v.y), state_number(v.z)});
}

// A line entry whose customer is gone reads as null.
json ids(const std::vector<CustomerId>& list) {
    // Starts as an array so that an empty line prints as [] and not as null.
    json out = json::array();
    // Both arms are wrapped in json because the conditional needs one common type. An empty entry
    // keeps its place: 1, gone, 3 prints as [1,null,3], so positions in the line can still be
    // counted.
    for (const auto& id : list) out.push_back(id ? json(*id) : json(nullptr));
    return out;
}

json panel(const PanelState& p) {
    return {{"active", p.active}, {"alpha", state_number(p.alpha)}};
}

const char* on_off(bool on) {
    return on ? "on" : "off";
}

json end_card(EndCard card) {
    switch (card) {
        case EndCard::Success:
            return "success";
        case EndCard::Fail:
            return "fail";
        case EndCard::None:
            break;
    }
    // Reached for None: the key stays in the output with a null value when no card shows.
    return nullptr;
}

json station(const StationState& s) {
    const TrainingModelState& m = s.model;
    return {{"family", s.family},
            {"k", s.k},
            {"active", s.active},
            {"reserved", s.reserved},
            {"working", ids(s.working)},
            {"spot_taken", s.spot_taken},
            {"model",
             {{"active", m.active},
              {"bar", state_number(m.bar)},
              {"stuck", m.stuck},
              {"plan", m.plan},
              {"marker", m.marker}}}};
}

json customer(const CustomerState& c) {
    return {{"id", c.id},
            {"active", c.active},
            {"pos", vec(c.pos)},
            {"destination", c.destination ? vec(*c.destination) : json(nullptr)},
            {"bar", state_number(c.bar)},
            {"bar_shown", c.bar_shown},
            {"girl", c.girl},
            {"dressed", c.dressed},
            {"leaving", c.leaving},
            {"trained", c.trained},
            {"drank", c.drank},
            {"left", c.left},
            {"paid", c.paid},
            {"activity", c.activity},
            {"line", c.line == Line::None ? json(nullptr) : json(line_name(c.line))}};
}

}  // namespace

// The run is deterministic either way; -0 prints as 0.
json state_number(double v) {
    // The value stays a floating-point number in JSON, so a whole 2 prints as 2.0.
    return json(state_rounded(v));
}

json state_line_json(const StateSnapshot& s) {
    const bool full = s.detail == StateDetail::Full;
    json out;
    out["time"] = state_number(s.time);
    out["frame"] = s.frame;
    out["seed"] = s.seed;
    // An object from the start: with nothing stored the line shows {} where an unset json would
    // show null.
    json store = json::object();
    for (const auto& [k, v] : s.store) store[k] = v;
    out["store"] = store;

    // A Play snapshot holds only defaults for these fields. The keys are left out there, because
    // printing them would look like real readings, such as both icons being on.
    if (full) {
        out["panels"] = {{"main", panel(s.panels.main)},
                         {"game", panel(s.panels.game)},
                         {"end", panel(s.panels.end)},
                         {"tutorial", panel(s.panels.tutorial)}};
        out["end_card"] = end_card(s.end_card);
        out["level_text"] = s.level_text;
        out["frame_money_text"] = s.frame_money_text;
        out["money_text"] = s.money_text;
        out["settings_open"] = s.settings_open;
        out["sound_icon"] = on_off(s.sound_icon_on);
        out["vibration_icon"] = on_off(s.vibration_icon_on);
    } else {
        out["panels"] = {{"main", panel(s.panels.main)}};
    }
    out["notice"] = s.notice;

    json player = nullptr;
    if (s.player)
        player = {{"pos", vec(s.player->pos)},
                  {"moving", s.player->moving},
                  {"kinematic", s.player->kinematic},
                  {"facing_deg", state_number(s.player->facing_deg)}};
    out["player"] = player;
    out["help_button"] = s.help_button;
    // Null in a Play snapshot too, so a null camera alone does not say that the world has none.
    out["camera"] = s.camera ? json{{"view", s.camera->view}, {"pos", vec(s.camera->pos)}} : json(nullptr);

    // Play takes no zones, yet the key stays and prints as [].
    json zones = json::array();
    for (const auto& z : s.zones)
        zones.push_back({{"name", z.name},
                         {"active", z.active},
                         {"price", z.price},
                         {"label", z.label},
                         {"item", z.item},
                         {"next", z.next}});
    out["zones"] = zones;
    json stations = json::array();
    for (const auto& st : s.stations) stations.push_back(station(st));
    out["stations"] = stations;

    out["lockers"] = s.lockers;
    out["bartender"] = s.bartender;
    out["greeter"] = s.greeter;
    out["hall_zone"] = s.hall_zone;
    out["greeter_zone"] = s.greeter_zone;
    out["bartender_zone"] = s.bartender_zone;
    out["turnstile"] = {{"waiting", ids(s.turnstile.waiting)},
                        {"inside", s.turnstile.inside},
                        {"capacity", s.turnstile.capacity},
                        {"sign", s.turnstile.sign}};
    out["changing_room"] = ids(s.changing_room);
    out["drink_bar"] = ids(s.drink_bar);
    out["cash_desk"] = {{"payments", s.cash_desk.payments}, {"stacks", s.cash_desk.stacks}};
    out["stuck_count"] = s.stuck_count;
    out["stuck_text"] = s.stuck_text;
    json pointers = json::object();
    for (const auto& [name, p] : s.pointers)
        pointers[name] = {{"shown", p.shown}, {"target", p.target ? json(*p.target) : json(nullptr)}};
    out["pointers"] = pointers;
    json customers = json::array();
    for (const auto& c : s.customers) customers.push_back(customer(c));
    out["customers"] = customers;

    out["tutorial"] = {{"present", s.tutorial.present}, {"level", s.tutorial.level}};
    out["top_up"] = s.top_up;
    out["finish"] = {{"begun", s.finish.begun}, {"banner", s.finish.banner}, {"figures", s.finish.figures}};
    // Play lines end here. Empty doors and event lists would wrongly say that nothing fired, when
    // Play has simply not looked.
    if (!full) return out;

    json doors = json::object();
    for (const auto& [name, d] : s.doors) doors[name] = {{"open", d.open}};
    out["doors"] = doors;
    json fired = json::array();
    // Each event is a two-element array, the object's name first and then what happened to it.
    for (const auto& f : s.fired) fired.push_back({f.object, f.what});
    out["fired"] = fired;
    out["sounds"] = s.sounds;
    out["pulses"] = s.pulses;
    return out;
}

// An indent of -1 keeps the output on one line, and the false leaves valid non-ASCII text
// unescaped. With the default error handler dump() would throw on a bad byte.
std::string state_line(const StateSnapshot& snapshot) {
    // Names and store keys may hold bytes that are not UTF-8 (a key set by a script, a name in content):
    // they print replaced, and the state line still prints.
    return state_line_json(snapshot).dump(-1, ' ', false, json::error_handler_t::replace);
}

// Uses the default Full detail, so each call also consumes the pending events: a second call with
// nothing happening in between prints empty fired, sounds and pulses lists.
std::string dump_state(rt::World& world) {
    return state_line(take_snapshot(world));
}

}  // namespace gymfloor
