/*
 * Reads the live world into a StateSnapshot. take_snapshot() numbers the customers first and then
 * runs the take_ functions, which each fill their own part of the snapshot from singletons,
 * components and services. A missing object is not an error: its fields keep the defaults of the
 * snapshot's types. Two world services carry state from one snapshot to the next: CustomerIds
 * remembers the number given to each customer, and EventCursors remembers how far the event
 * records were read. Play detail skips the costlier parts and leaves those cursors alone.
 */
#include "app/automation/state_snapshot.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "customers/active_boy_controller.hpp"
#include "customers/customer_bar.hpp"
#include "customers/customer_roster.hpp"
#include "customers/door_controller.hpp"
#include "customers/drink_targets.hpp"
#include "customers/gym_capacity.hpp"
#include "customers/soyunma_odasi_transform.hpp"
#include "customers/turnike_controller.hpp"
#include "customers/tutorial_manager.hpp"
#include "customers/ust_degistirme.hpp"
#include "frame/contract.hpp"
#include "frame/edge_pointer.hpp"
#include "frame/end_panel.hpp"
#include "frame/game_panel.hpp"
#include "frame/main_panel.hpp"
#include "frame/settings_panel.hpp"
#include "frame/tutorial_panel.hpp"
#include "frame/ui_manager.hpp"
#include "player/biriken_para_script.hpp"
#include "player/buy_controller.hpp"
#include "player/gym_aletleri.hpp"
#include "player/gym_finish.hpp"
#include "player/kamera_konum.hpp"
#include "player/player_controller.hpp"
#include "player/save_notice.hpp"
#include "runtime/anim/anim_service.hpp"
#include "runtime/audio/audio_service.hpp"
#include "runtime/fx/fx_service.hpp"
#include "runtime/nav/nav_agent.hpp"
#include "runtime/physics/collider.hpp"
#include "runtime/platform/haptics/haptics_service.hpp"
#include "runtime/store/settings_store.hpp"
#include "runtime/ui/fade_group.hpp"
#include "runtime/ui/image.hpp"
#include "runtime/ui/progress_bar.hpp"
#include "runtime/ui/text.hpp"
#include "stations/dolu_controller.hpp"
#include "stations/girl_customer_controller.hpp"
#include "stations/station_families.hpp"
#include "stations/station_record.hpp"
#include "stations/stuck_marker.hpp"
#include "stations/training_models.hpp"

namespace gymfloor {

namespace contract = QelTemplate::contract;

namespace {

// Each float is widened to double before rounding, so 0.1f, which is about 0.100000001 as a
// double, is stored as 0.1.
glm::dvec3 rounded(glm::vec3 v) {
    return {state_rounded(v.x), state_rounded(v.y), state_rounded(v.z)};
}

bool active(const rt::Ref<rt::Object>& o) {
    return o && o->active_in_hierarchy();
}

std::string name_of(const rt::Ref<rt::Object>& o) {
    return o ? o->name : std::string();
}

std::string text_of(const rt::Text* t) {
    return t ? t->text : std::string();
}

// Numbers customers in creation order. An end-of-frame system looks at the roster of walkers, kept as they
// are created, so it sees every customer that lives a frame without searching the tree.
class CustomerIds : public rt::Service {
  public:
    // Held as a world service, so the numbers last as long as the world's service does and all
    // snapshots of that world agree on them.
    explicit CustomerIds(rt::World& world) : world_(world) {}
    // The flag makes a repeated call harmless; without it each call would register another
    // end-of-frame system. The direct scan at the end numbers customers that already exist,
    // without waiting for the first frame to finish.
    void start() {
        if (started_) return;
        started_ = true;
        world_.add_system(rt::Phase::EndOfFrame, 1000, [this](double) { scan(); });
        scan();
    }
    // The roster also holds hidden customers, so snapshots taken without the tracker running see them.
    void scan() {
        auto& roster = world_.service<CustomerRoster>();
        // Leaves early when no walker was added since the last scan, which keeps the per-frame
        // call cheap. This relies on added() changing whenever a walker joins the roster; a
        // newcomer that did not change it would stay unnumbered.
        if (roster.added() == added_seen_) return;
        added_seen_ = roster.added();
        std::vector<rt::Object*> fresh;
        for (auto& c : roster.walkers())
            if (!ids_.count(c->object().serial())) fresh.push_back(&c->object());
        // Numbers follow the object serials, whatever order the roster is in. With next_ at 4 and
        // new serials 57 and 52, the object with 52 becomes customer 4 and the one with 57 becomes
        // 5.
        std::sort(fresh.begin(), fresh.end(), [](auto* a, auto* b) { return a->serial() < b->serial(); });
        for (auto* o : fresh) ids_[o->serial()] = next_++;
    }
    // Gives the number of an object, or empty for null. An unknown object triggers one scan, as it
    // may have joined since the last one; if it is still unknown it is not a walker of the roster,
    // and the result is empty.
    CustomerId id(const rt::Object* o) {
        if (!o) return std::nullopt;
        auto it = ids_.find(o->serial());
        if (it == ids_.end()) {
            scan();
            it = ids_.find(o->serial());
        }
        return it == ids_.end() ? CustomerId() : CustomerId(it->second);
    }
    // Keeps the order and length of the list. A reference that no longer leads to an object gives
    // an empty entry, so those behind it do not move up.
    std::vector<CustomerId> ids(const std::vector<rt::Ref<rt::Object>>& list) {
        std::vector<CustomerId> out;
        out.reserve(list.size());
        for (auto& o : list) out.push_back(id(o.get()));
        return out;
    }

  private:
    rt::World& world_;
    // From object serial to customer number. Entries are never erased, and next_ only grows, so a
    // number is not given twice. A serial is used rather than a pointer because an address can be
    // reused after an object is freed.
    std::map<std::uint64_t, int> ids_;
    // Starting at 1 leaves 0 free as the fallback id in take_customers().
    int next_ = 1;
    bool started_ = false;
    std::size_t added_seen_ = 0;
};

// Cursors for the "since the previous full snapshot" lists.
struct EventCursors : rt::Service {
    explicit EventCursors(rt::World&) {}
    // Each cursor belongs to one event service and is advanced by take_events() alone. At 0 the
    // first full snapshot asks for everything from the start of the record.
    std::uint64_t fx = 0, audio = 0, haptics = 0;
    std::size_t anim = 0;
};

// No panel reads as inactive with alpha 0, while a panel without a FadeGroup counts as fully
// opaque, alpha 1.
PanelState panel_of(const rt::Component* panel) {
    if (!panel) return {};
    const auto* group = panel->object().get_component<rt::FadeGroup>();
    return {panel->object().active_in_hierarchy(), state_rounded(group ? group->alpha() : 1.0)};
}

void take_panels(rt::World& world, StateSnapshot& s) {
    auto* ui = QelTemplate::UIManager::instance.get();
    s.panels.main = panel_of(ui ? ui->mainPanel.get() : nullptr);
    // Play stops after the main panel; the fields below keep their defaults and state_line_json()
    // leaves them out.
    if (s.detail != StateDetail::Full) return;
    s.panels.game = panel_of(ui ? ui->gamePanel.get() : nullptr);
    s.panels.end = panel_of(ui ? ui->endPanel.get() : nullptr);
    s.panels.tutorial = panel_of(ui ? ui->tutorialPanel.get() : nullptr);
    if (ui && ui->endPanel) {
        auto& end = *ui->endPanel;
        auto shown = [](const QelTemplate::EndPanelContainer& c) {
            return c.self && c.self->object().active_in_hierarchy();
        };
        // Success is tested first, so it wins if both containers are active.
        if (shown(end.success))
            s.end_card = EndCard::Success;
        else if (shown(end.fail))
            s.end_card = EndCard::Fail;
    }
    if (ui && ui->mainPanel) {
        s.level_text = text_of(ui->mainPanel->levelText.get());
        s.frame_money_text = text_of(ui->mainPanel->moneyText.get());
    }
    if (ui && ui->gamePanel) {
        // An exception from moneyText() leaves money_text empty and the rest of the snapshot still
        // gets taken.
        try {
            s.money_text = ui->gamePanel->moneyText().text;
        } catch (const std::exception&) {
        }
    }
    if (auto* settings = world.find_component<QelTemplate::SettingsPanel>(true)) {
        s.settings_open = settings->open();
        // An icon counts as on unless it shows the off sprite. A missing image therefore reads as
        // on, in line with the defaults used when there is no settings panel.
        auto on = [](const rt::Ref<rt::Image>& img, const QelTemplate::SettingsSprite& sprites) {
            return !(img && img->sprite == sprites.off);
        };
        s.sound_icon_on = on(settings->soundImg, settings->soundSprites);
        s.vibration_icon_on = on(settings->vibrationImg, settings->vibrationSprites);
    }
}

float bar_value(const rt::Object* holder) {
    if (!holder) return 0;
    const auto* bar = holder->get_component_in_children<rt::ProgressBar>(true);
    return bar ? bar->value() : 0.0f;
}

// Without an avatar the function returns at once: player stays empty, help_button stays false and
// the camera is not read, even in Full detail.
void take_player(rt::World& world, StateSnapshot& s) {
    rt::Object* avatar = world.find_with_tag(contract::tags::Player);
    if (!avatar) return;
    const auto* body = avatar->get_component<rt::Rigidbody>();
    const auto* pc = avatar->get_component<PlayerController>();
    PlayerState p;
    p.pos = rounded(avatar->position());
    // Resting is applied on the first still frame; before that the avatar rests as placed, with the
    // kinematic body the scene gives it. Only a moving step releases the body.
    p.moving = pc && !pc->teksefer && body && !body->is_kinematic;
    // An avatar without a body reports the same resting state as the default PlayerState.
    p.kinematic = body ? body->is_kinematic : true;
    p.facing_deg = state_rounded(avatar->euler_angles().y);
    s.player = p;
    s.help_button = pc && active(pc->HadiHadiButton);
    if (s.detail != StateDetail::Full) return;
    if (auto* cam = KameraKonum::instance.get()) {
        // The size test guards the access to views[1]. The test of currentView matters as well: if
        // it and views[1] were both null they would compare equal and wrongly give view 1.
        const int view =
            cam->views.size() > 1 && cam->currentView && cam->currentView == cam->views[1] ? 1 : 0;
        s.camera = CameraState{view, rounded(cam->object().position())};
    }
}

void take_zones(rt::World& world, StateSnapshot& s) {
    for (auto* z : world.find_components<buyController>(true)) {
        // The label is read from the zone's first child. Without that child, or without a Text3D
        // on it, the label is empty.
        const rt::Object* label = z->object().child(0);
        const auto* t3 = label ? label->get_component<rt::Text3D>() : nullptr;
        s.zones.push_back({z->object().name, z->object().active_in_hierarchy(), z->price, t3 ? t3->text : "",
                           name_of(z->SellingItem), name_of(z->NextLock)});
    }
}

// Stations by family and index, with their waiting spot and training model.
void take_stations(StateSnapshot& s, CustomerIds& ids) {
    auto* gym = GymAletleri::instance.get();
    auto* models = TrainingModels::instance.get();
    for (const auto& family : kStationFamilies) {
        const std::vector<rt::Ref<rt::Object>>* list = gym ? &gym->stations(family) : nullptr;
        const std::vector<rt::Ref<rt::Object>>* model_list = models ? &models->models(family) : nullptr;
        // Runs over the family's declared size, not over the list. With a size of 3 and only 2
        // stations listed, k = 2 still gives a Full entry, inactive and with default values, so
        // each family keeps a fixed number of entries.
        for (int k = 0; k < family.size; ++k) {
            rt::Object* station = list && k < static_cast<int>(list->size()) ? (*list)[k].get() : nullptr;
            const bool bought = station && station->active_in_hierarchy();
            // A station counts as bought when it is active in the hierarchy. Play drops the rest,
            // so there the position in s.stations does not match k; look stations up with
            // StateSnapshot::station().
            if (s.detail != StateDetail::Full && !bought) continue;
            const auto* record = station ? station->get_component<StationRecord>() : nullptr;
            const rt::Object* spot = station ? station->child(0) : nullptr;
            const auto* dolu = spot ? spot->get_component<DoluController>() : nullptr;
            rt::Object* model =
                model_list && k < static_cast<int>(model_list->size()) ? (*model_list)[k].get() : nullptr;
            const auto* girl = model ? model->get_component<GirlCustomerController>() : nullptr;
            const StuckMarker* marker = model ? StuckMarker::of(*model) : nullptr;
            StationState st;
            st.family = std::string(family.key);
            st.k = k;
            st.active = bought;
            st.reserved = record && record->isFull;
            if (record) st.working = ids.ids(record->Working);
            st.spot_taken = dolu && dolu->isFull;
            st.model.active = model && model->active_in_hierarchy();
            // The bar is looked for under the controller's trainingslider when it is set,
            // otherwise under the whole model. Without a controller the value is 0.
            st.model.bar = state_rounded(
                girl ? bar_value(girl->trainingslider ? girl->trainingslider.get() : model) : 0);
            st.model.stuck = girl && girl->isSakatlandimi;
            st.model.plan = girl ? girl->SakatlikDurumu : 0;
            st.model.marker = marker && marker->shown();
            s.stations.push_back(std::move(st));
        }
    }
}

// Each singleton is tested on its own, so a world that lacks one still reports the others. The
// edge pointers at the end are keyed by object name: if two share a name, the later one replaces
// the earlier.
void take_services(rt::World& world, StateSnapshot& s, CustomerIds& ids) {
    if (auto* gym = GymAletleri::instance.get()) {
        for (auto& l : gym->dolaplar) s.lockers.push_back(active(l));
        s.bartender = active(gym->barmen);
        s.greeter = active(gym->buyurcu);
        s.hall_zone = active(gym->buysalon);
        s.greeter_zone = active(gym->BuyBuyurcu);
        s.bartender_zone = active(gym->buybarmen);
    }
    if (auto* turnstile = TurnikeController::instance.get()) {
        s.turnstile.waiting = ids.ids(turnstile->Bekleyenler);
        s.turnstile.inside = turnstile->icerdekiMusteriSayisi;
        s.turnstile.sign = turnstile->teksefer2;
    }
    // Outside the turnstile block because it is computed from the world, so it is filled even when
    // there is no turnstile.
    s.turnstile.capacity = gym_capacity(world);
    if (auto* room = SoyunmaOdasiTransform::instance.get()) s.changing_room = ids.ids(room->Giyinenler);
    if (auto* bar = DrinkTargets::instance.get()) s.drink_bar = ids.ids(bar->Drinkers);

    if (auto* desk = birikenParaScript::instance.get()) {
        s.cash_desk.payments = desk->parasayisi;
        // Counts the active stacks only: 5 stacks of which 3 are active give 3. The sum relies on
        // the snapshot starting at 0.
        for (auto& stack : desk->paralar) s.cash_desk.stacks += active(stack) ? 1 : 0;
    }
    if (auto* models = TrainingModels::instance.get()) {
        s.stuck_count = models->hastasayisi;
        if (models->hastasayisitext)
            s.stuck_text = text_of(models->hastasayisitext->get_component<rt::Text>());
    }
    // The edge pointers by name: what each leads to, and whether it stands on the screen's edge now.
    for (auto* p : world.enabled_components<QelTemplate::EdgePointer>())
        if (p->is_active_and_enabled())
            s.pointers[p->object().name] = {p->pointing(),
                                            p->target() ? std::optional(p->target()->name) : std::nullopt};
}

// Compares by object identity, so customers with equal names are not confused.
bool holds(const std::vector<rt::Ref<rt::Object>>& list, const rt::Object& o) {
    for (auto& r : list)
        if (r.get() == &o) return true;
    return false;
}

// Finds the one line to report for a customer. The first match wins: a customer held by both the
// turnstile and the changing room reads as Turnstile. The stations come last, as that search goes
// through each family's list. Null stations, and those without a StationRecord, are skipped.
Line line_of(const rt::Object& o) {
    if (auto* t = TurnikeController::instance.get(); t && holds(t->Bekleyenler, o)) return Line::Turnstile;
    if (auto* r = SoyunmaOdasiTransform::instance.get(); r && holds(r->Giyinenler, o))
        return Line::ChangingRoom;
    if (auto* b = DrinkTargets::instance.get(); b && holds(b->Drinkers, o)) return Line::DrinkBar;
    if (auto* gym = GymAletleri::instance.get())
        for (const auto& family : kStationFamilies)
            for (auto& station : gym->stations(family))
                if (const auto* r = station ? station->get_component<StationRecord>() : nullptr)
                    if (holds(r->Working, o)) return Line::Station;
    return Line::None;
}

// Customers and the line each is in.
void take_customers(rt::World& world, StateSnapshot& s, CustomerIds& ids) {
    for (auto& c : world.service<CustomerRoster>().walkers()) {
        rt::Object& o = c->object();
        const rt::Object* holder = bar_holder(o);
        // A walker without this component, or without an outfit on it, reads as girl = false.
        const UstDegistirme* outfit =
            c->ustdegistirmeComp ? c->ustdegistirmeComp->get_component<UstDegistirme>() : nullptr;
        const auto* agent = o.get_component<rt::NavAgent>();
        CustomerState cs;
        // Every walker of the roster is numbered by the scan the snapshot began with.
        cs.id = ids.id(&o).value_or(0);
        cs.active = o.active_in_hierarchy();
        cs.pos = rounded(o.position());
        // Stays empty without an agent or a destination, and then prints as null instead of a
        // misleading position at the origin.
        if (agent && agent->has_destination()) cs.destination = rounded(agent->destination());
        cs.bar = state_rounded(bar_value(holder));
        cs.bar_shown = holder && holder->active_in_hierarchy();
        cs.girl = outfit && outfit->isGirl;
        cs.dressed = c->teksefer3;
        cs.leaving = c->isExit;
        cs.trained = c->trained();
        cs.drank = c->drank();
        cs.left = c->counted_out();
        cs.paid = c->has_paid();
        cs.activity = c->random;
        // Searches the lines anew for each customer, so the cost grows with customers times line
        // entries.
        cs.line = line_of(o);
        s.customers.push_back(std::move(cs));
    }
}

void take_progress(rt::World& world, StateSnapshot& s) {
    // The level and top_up are read through the world, so they are filled even when present is
    // false.
    s.tutorial = {TutorialManager::instance.get() != nullptr, TutorialManager::level(world)};
    s.top_up = TutorialManager::top_up(world);
    if (const auto* finish = GymFinish::instance.get()) {
        s.finish.begun = finish->teksefer;
        s.finish.banner = active(finish->banner);
        if (finish->figures) s.finish.figures = text_of(finish->figures->get_component<rt::Text>());
    }
}

void take_doors(rt::World& world, StateSnapshot& s) {
    for (auto* d : world.find_components<DoorController>(true)) s.doors[d->object().name] = {d->isOpen};
    // Adds the contract's gym doors as closed when the search did not find them, so their names
    // are always in a Full snapshot. try_emplace leaves a door found above as it was read.
    for (std::string_view name : {contract::doors::GymDoor, contract::doors::GymDoor2})
        s.doors.try_emplace(std::string(name));
}

// What fired and sounded since the previous full snapshot.
void take_events(rt::World& world, StateSnapshot& s) {
    // For each service the events are read first and the cursor is moved afterwards. Moving it
    // first would skip the very events that are to be reported.
    auto& cursors = world.service<EventCursors>();
    if (auto* fx = world.find_service<rt::FxService>()) {
        for (auto& e : fx->events_since(cursors.fx)) s.fired.push_back({e.object, e.what});
        cursors.fx = fx->next_cursor();
    }
    if (auto* anim = world.find_service<rt::AnimService>()) {
        // Triggers are appended after the effects, so the order within fired does not tell which
        // of an effect and a trigger came first.
        const auto triggers = triggers_fired_since(*anim, cursors.anim);
        s.fired.insert(s.fired.end(), triggers.begin(), triggers.end());
    }
    if (auto* audio = world.find_service<rt::AudioService>()) {
        for (auto& p : audio->played_since(cursors.audio)) s.sounds.push_back(p.clip);
        cursors.audio = audio->next_cursor();
    }
    if (auto* haptics = world.find_service<rt::HapticsService>()) {
        for (auto& p : haptics->pulses_since(cursors.haptics)) s.pulses.push_back(p.what);
        cursors.haptics = haptics->next_cursor();
    }
}

}  // namespace

// The cursor belongs to the caller, so separate readers can follow the same record without taking
// events from each other.
std::vector<FiredEvent> triggers_fired_since(const rt::AnimService& anim, std::size_t& cursor) {
    std::vector<FiredEvent> fired;
    for (const auto& e : anim.fired_since(cursor)) fired.push_back({e.object, e.what});
    cursor = anim.cursor();
    return fired;
}

// Scales, rounds halves away from zero and scales back: 1.23456 becomes 1234.56, then 1235, then
// 1.235. A small negative such as -0.0004 rounds to -0, which compares equal to 0 and is replaced
// by plain 0.0.
double state_rounded(double v) {
    const double r = std::round(v * 1000.0) / 1000.0;
    return r == 0 ? 0.0 : r;
}

// These strings end up in the state line, so changing one changes what its readers see. The views
// point at string literals and stay valid for the whole run.
std::string_view line_name(Line line) {
    switch (line) {
        case Line::Turnstile:
            return "Bekleyenler";
        case Line::ChangingRoom:
            return "Giyinenler";
        case Line::DrinkBar:
            return "Drinkers";
        case Line::Station:
            return "Working";
        case Line::None:
            break;
    }
    return "";
}

// The map's std::less<> comparator lets find() take the string_view directly, without building a
// std::string.
int StateSnapshot::stored(std::string_view key) const {
    auto it = store.find(key);
    return it == store.end() ? 0 : it->second;
}

// Null means that this snapshot has no such entry; in Play that includes a station not yet bought.
// The pointer leads into the stations vector, so it must not outlive the snapshot or a change to
// that vector.
const StationState* StateSnapshot::station(std::string_view family, int k) const {
    for (const auto& st : stations)
        if (st.family == family && st.k == k) return &st;
    return nullptr;
}

// A linear search with the same lifetime rule as station(). Null when no customer in this snapshot
// has the number.
const CustomerState* StateSnapshot::customer(int id) const {
    for (const auto& c : customers)
        if (c.id == id) return &c;
    return nullptr;
}

void track_customers(rt::World& world) {
    world.service<CustomerIds>().start();
}

StateSnapshot take_snapshot(rt::World& world, StateDetail detail) {
    const bool full = detail == StateDetail::Full;
    auto& ids = world.service<CustomerIds>();
    // Must come before the parts that turn objects into numbers, so that customers new since the
    // last scan are numbered in serial order and not left to the lookups.
    ids.scan();
    StateSnapshot s;
    s.detail = detail;
    s.time = state_rounded(world.time().scene_time());
    s.frame = world.time().frame;
    s.seed = world.random().seed();
    for (auto& [k, v] : world.service<rt::SettingsStore>().keys()) s.store[k] = v;
    take_panels(world, s);
    if (SaveNotice::instance) s.notice = SaveNotice::instance->shown();
    take_player(world, s);
    if (full) take_zones(world, s);
    take_stations(s, ids);
    take_services(world, s, ids);
    take_customers(world, s, ids);
    take_progress(world, s);
    // Play returns before the events are touched. With a Full, a Play and another Full snapshot in
    // turn, the last one still reports everything since the first.
    if (!full) return s;
    take_doors(world, s);
    take_events(world, s);
    return s;
}

}  // namespace gymfloor
