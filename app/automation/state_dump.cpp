/*
 * Builds a JSON snapshot of the running game and prints it as a single line. dump_state() calls
 * state_json(), which gathers fields from the world's services and from the game's instance
 * pointers; where such a pointer is null, its fields fall back to defaults, so readers still find
 * the keys. Two services carry state from one snapshot to the next: CustomerIds maps object
 * serials to small stable numbers, and EventCursors remembers how far the event lists have been
 * read. A Full snapshot therefore moves the cursors, and a second one taken at once finds no
 * earlier events again.
 */
#include "app/automation/state_dump.hpp"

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

using nlohmann::json;
namespace contract = QelTemplate::contract;

namespace {

json num(double v) {
    return state_number(v);
}

json vec(glm::vec3 v) {
    return json::array({num(v.x), num(v.y), num(v.z)});
}

bool active(const rt::Ref<rt::Object>& o) {
    // An empty reference counts as inactive, so callers can pass optional objects without a test
    // of their own.
    return o && o->active_in_hierarchy();
}

std::string name_of(const rt::Ref<rt::Object>& o) {
    return o ? o->name : std::string();
}

// Numbers customers in creation order. An end-of-frame system looks at the roster of walkers, kept as they
// are created, so it sees every customer that lives a frame without searching the tree.
class CustomerIds : public rt::Service {
  public:
    explicit CustomerIds(rt::World& world) : world_(world) {}
    void start() {
        // A second call does nothing; without this guard each call would register one more
        // end-of-frame system.
        if (started_) return;
        started_ = true;
        // The system captures this, so the service has to live as long as the world keeps running
        // it. The scan that follows numbers the customers already present without waiting for a
        // frame to end.
        world_.add_system(rt::Phase::EndOfFrame, 1000, [this](double) { scan(); });
        scan_tree();
    }
    void scan() {
        auto& roster = world_.service<CustomerRoster>();
        // An unchanged added() count means there is no newcomer, so a frame without arrivals costs
        // one comparison and builds no list.
        if (roster.added() == added_seen_) return;
        added_seen_ = roster.added();
        std::vector<ActiveBoyController*> walkers;
        for (auto& c : roster.walkers()) walkers.push_back(c.get());
        number(walkers);
    }
    // The roster also holds hidden customers, so state lines made without the tracker running see them.
    void scan_tree() { scan(); }
    json id(const rt::Ref<rt::Object>& o) {
        if (!o) return nullptr;
        // Looked up by serial rather than by address, so a new object placed where an old one
        // stood does not inherit its number.
        auto it = ids_.find(o->serial());
        if (it == ids_.end()) {
            // Covers a customer added since the last scan. An object that is not in the roster is
            // still unknown afterwards and reads as null.
            scan_tree();
            it = ids_.find(o->serial());
        }
        return it == ids_.end() ? json(nullptr) : json(it->second);
    }
    // A line entry whose customer is gone reads as null: no line may hold one.
    json ids(const std::vector<rt::Ref<rt::Object>>& list) {
        json out = json::array();
        for (auto& o : list) out.push_back(id(o));
        return out;
    }

  private:
    void number(const std::vector<ActiveBoyController*>& walkers) {
        std::vector<rt::Object*> fresh;
        for (auto* c : walkers)
            if (!ids_.count(c->object().serial())) fresh.push_back(&c->object());
        // Several customers can arrive between two scans, so they are sorted by serial before
        // numbering. With next_ at 3 and new serials 41 and 38, serial 38 becomes 3 and 41 becomes
        // 4, whatever order the roster lists them in.
        std::sort(fresh.begin(), fresh.end(), [](auto* a, auto* b) { return a->serial() < b->serial(); });
        // Entries are never erased and next_ only grows, so a number stays with its customer after
        // it is gone and is not handed out twice.
        for (auto* o : fresh) ids_[o->serial()] = next_++;
    }

    rt::World& world_;
    std::map<std::uint64_t, int> ids_;
    int next_ = 1;
    bool started_ = false;
    std::size_t added_seen_ = 0;
};

// Cursors for the "since the previous state line" lists.
struct EventCursors : rt::Service {
    explicit EventCursors(rt::World&) {}
    // Each cursor is the position that its own service handed back after the last Full snapshot.
    // They start at 0, so the first snapshot asks for events from the beginning.
    std::uint64_t fx = 0, audio = 0, haptics = 0;
    std::size_t anim = 0;
};

json panel_json(const rt::Component* panel) {
    // A missing panel reads as hidden with alpha 0, while a panel that exists without a FadeGroup
    // reads as fully opaque, alpha 1.
    if (!panel) return json{{"active", false}, {"alpha", 0.0}};
    const auto* group = panel->object().get_component<rt::FadeGroup>();
    return json{{"active", panel->object().active_in_hierarchy()},
                {"alpha", num(group ? group->alpha() : 1.0)}};
}

std::string text_of(const rt::Text* t) {
    return t ? t->text : std::string();
}

// Writes its fields straight into out; the returned copy is not used by state_json(). Without a
// UIManager the keys are still written, with empty texts and a null end card.
json panels(rt::World& world, json& out) {
    auto* ui = QelTemplate::UIManager::instance.get();
    out["panels"] = {{"main", panel_json(ui ? ui->mainPanel.get() : nullptr)},
                     {"game", panel_json(ui ? ui->gamePanel.get() : nullptr)},
                     {"end", panel_json(ui ? ui->endPanel.get() : nullptr)},
                     {"tutorial", panel_json(ui ? ui->tutorialPanel.get() : nullptr)}};
    json card = nullptr;
    if (ui && ui->endPanel) {
        auto& end = *ui->endPanel;
        auto shown = [](const QelTemplate::EndPanelContainer& c) {
            return c.self && c.self->object().active_in_hierarchy();
        };
        // Success is tested first, so if both containers were active the card would read
        // "success".
        if (shown(end.success))
            card = "success";
        else if (shown(end.fail))
            card = "fail";
    }
    out["end_card"] = card;
    out["level_text"] = ui && ui->mainPanel ? text_of(ui->mainPanel->levelText.get()) : "";
    out["frame_money_text"] = ui && ui->mainPanel ? text_of(ui->mainPanel->moneyText.get()) : "";
    std::string money;
    if (ui && ui->gamePanel) {
        // moneyText() may throw; the text then stays empty and the rest of the snapshot is still
        // built.
        try {
            money = ui->gamePanel->moneyText().text;
        } catch (const std::exception&) {
        }
    }
    out["money_text"] = money;
    bool settings_open = false;
    std::string sound = "on", vibration = "on";
    if (auto* settings = world.find_component<QelTemplate::SettingsPanel>(true)) {
        settings_open = settings->open();
        auto icon = [](const rt::Ref<rt::Image>& img, const QelTemplate::SettingsSprite& sprites) {
            // Reads "off" only when the image exists and shows the off sprite. A missing image
            // counts as "on", the same as the defaults used when there is no settings panel.
            return img && img->sprite == sprites.off ? "off" : "on";
        };
        sound = icon(settings->soundImg, settings->soundSprites);
        vibration = icon(settings->vibrationImg, settings->vibrationSprites);
    }
    out["settings_open"] = settings_open;
    out["sound_icon"] = sound;
    out["vibration_icon"] = vibration;
    return out;
}

float bar_value(const rt::Object* holder) {
    if (!holder) return 0;
    // Searches the holder's children for the bar, so callers may pass a whole model or customer
    // part. No holder and no bar both give 0, which looks the same as an empty bar.
    const auto* bar = holder->get_component_in_children<rt::ProgressBar>(true);
    return bar ? bar->value() : 0.0f;
}

}  // namespace

void track_customers(rt::World& world) {
    world.service<CustomerIds>().start();
}

json state_json(rt::World& world, StateDetail detail) {
    const bool full = detail == StateDetail::Full;
    auto& ids = world.service<CustomerIds>();
    // Runs before any field asks for an id, so customers that arrived since the last scan are
    // numbered together, in serial order, and not in the order the queues below mention them.
    ids.scan();
    // nlohmann's json keeps object keys sorted, so the order of the assignments below does not
    // change the printed order. Arrays do keep theirs.
    json out;
    out["time"] = num(world.time().scene_time());
    out["frame"] = world.time().frame;
    out["seed"] = world.random().seed();

    json store = json::object();
    for (auto& [k, v] : world.service<rt::SettingsStore>().keys()) store[k] = v;
    out["store"] = store;

    if (full) {
        panels(world, out);
    } else {
        auto* ui = QelTemplate::UIManager::instance.get();
        // Writes the main panel alone; end_card, the texts and the settings fields are absent from
        // a Play snapshot, not null.
        out["panels"] = {{"main", panel_json(ui ? ui->mainPanel.get() : nullptr)}};
    }
    out["notice"] = SaveNotice::instance ? SaveNotice::instance->shown() : "";

    // The avatar and the camera.
    json player = nullptr;
    bool help_button = false;
    if (rt::Object* avatar = world.find_with_tag(contract::tags::Player)) {
        const auto* body = avatar->get_component<rt::Rigidbody>();
        const auto* pc = avatar->get_component<PlayerController>();
        player = {{"pos", vec(avatar->position())},
                  // Resting is applied on the first still frame; before that the avatar rests as placed,
                  // with the kinematic body the scene gives it. Only a moving step releases the body.
                  {"moving", pc && !pc->teksefer && body && !body->is_kinematic},
                  {"kinematic", body ? body->is_kinematic : true},
                  {"facing_deg", num(avatar->euler_angles().y)}};
        help_button = pc && active(pc->HadiHadiButton);
    }
    out["player"] = player;
    out["help_button"] = help_button;
    json camera = nullptr;
    // In a Play snapshot the pointer is forced to null, so camera is written as null. The zones
    // below use the same trick with an empty vector and come out as an empty array.
    if (auto* cam = full ? KameraKonum::instance.get() : nullptr) {
        // Reads 1 only when the current view is set and is the second in the list; no view, a
        // single view or another one gives 0.
        const int view =
            cam->views.size() > 1 && cam->currentView && cam->currentView == cam->views[1] ? 1 : 0;
        camera = {{"view", view}, {"pos", vec(cam->object().position())}};
    }
    out["camera"] = camera;

    json zones = json::array();
    for (auto* z : full ? world.find_components<buyController>(true) : std::vector<buyController*>{}) {
        // The price label is expected on the zone's first child; without a Text3D there the label
        // is empty.
        const rt::Object* label = z->object().child(0);
        const auto* t3 = label ? label->get_component<rt::Text3D>() : nullptr;
        zones.push_back({{"name", z->object().name},
                         {"active", z->object().active_in_hierarchy()},
                         {"price", z->price},
                         {"label", t3 ? t3->text : ""},
                         {"item", name_of(z->SellingItem)},
                         {"next", name_of(z->NextLock)}});
    }
    out["zones"] = zones;

    // Stations by family and index, with their waiting spot and training model.
    json stations = json::array();
    auto* gym = GymAletleri::instance.get();
    auto* models = TrainingModels::instance.get();
    for (const auto& family : kStationFamilies) {
        const std::vector<rt::Ref<rt::Object>>* list = nullptr;
        const std::vector<rt::Ref<rt::Object>>* model_list = nullptr;
        if (gym) list = &gym->stations(family);
        if (models) model_list = &models->models(family);
        // Runs over the family's fixed size, not the list's length, so a Full snapshot has an
        // entry for every slot. If size is 4 and the list holds 2 stations, slots 2 and 3 are
        // written as inactive with default values.
        for (int k = 0; k < family.size; ++k) {
            rt::Object* station = list && k < static_cast<int>(list->size()) ? (*list)[k].get() : nullptr;
            if (!full && !(station && station->active_in_hierarchy())) continue;  // not bought
            const auto* record = station ? station->get_component<StationRecord>() : nullptr;
            // The waiting spot is the station's first child. Reordering the children would make
            // spot_taken read from the wrong object, or always false where that child has no
            // DoluController.
            const rt::Object* spot = station ? station->child(0) : nullptr;
            const auto* dolu = spot ? spot->get_component<DoluController>() : nullptr;
            // Station and model are paired by index alone: model k belongs to station k of the
            // same family, so the two lists must keep the same order.
            rt::Object* model =
                model_list && k < static_cast<int>(model_list->size()) ? (*model_list)[k].get() : nullptr;
            const auto* girl = model ? model->get_component<GirlCustomerController>() : nullptr;
            const StuckMarker* marker = model ? StuckMarker::of(*model) : nullptr;
            stations.push_back(
                {{"family", family.key},
                 {"k", k},
                 {"active", station && station->active_in_hierarchy()},
                 {"reserved", record && record->isFull},
                 {"working", record ? ids.ids(record->Working) : json::array()},
                 {"spot_taken", dolu && dolu->isFull},
                 {"model",
                  {{"active", model && model->active_in_hierarchy()},
                   {"bar",
                    num(girl ? bar_value(girl->trainingslider ? girl->trainingslider.get() : model) : 0)},
                   {"stuck", girl && girl->isSakatlandimi},
                   {"plan", girl ? girl->SakatlikDurumu : 0},
                   {"marker", marker && marker->shown()}}}});
        }
    }
    out["stations"] = stations;

    json lockers = json::array();
    if (gym)
        for (auto& l : gym->dolaplar) lockers.push_back(active(l));
    out["lockers"] = lockers;
    out["bartender"] = gym && active(gym->barmen);
    out["greeter"] = gym && active(gym->buyurcu);
    out["hall_zone"] = gym && active(gym->buysalon);
    out["greeter_zone"] = gym && active(gym->BuyBuyurcu);
    out["bartender_zone"] = gym && active(gym->buybarmen);

    auto* turnstile = TurnikeController::instance.get();
    out["turnstile"] = {{"waiting", turnstile ? ids.ids(turnstile->Bekleyenler) : json::array()},
                        {"inside", turnstile ? turnstile->icerdekiMusteriSayisi : 0},
                        {"capacity", gym_capacity(world)},
                        {"sign", turnstile && turnstile->teksefer2}};
    auto* room = SoyunmaOdasiTransform::instance.get();
    out["changing_room"] = room ? ids.ids(room->Giyinenler) : json::array();
    auto* bar = DrinkTargets::instance.get();
    out["drink_bar"] = bar ? ids.ids(bar->Drinkers) : json::array();

    auto* desk = birikenParaScript::instance.get();
    int stacks = 0;
    // Counts the stacks that are active in the scene, while payments comes from the desk's own
    // counter, so the two numbers need not agree.
    if (desk)
        for (auto& s : desk->paralar) stacks += active(s) ? 1 : 0;
    out["cash_desk"] = {{"payments", desk ? desk->parasayisi : 0}, {"stacks", stacks}};
    out["stuck_count"] = models ? models->hastasayisi : 0;
    const rt::Text* stuck_text =
        models && models->hastasayisitext ? models->hastasayisitext->get_component<rt::Text>() : nullptr;
    out["stuck_text"] = text_of(stuck_text);
    // The edge pointers by name: what each leads to, and whether it stands on the screen's edge now.
    json pointers = json::object();
    for (auto* p : world.enabled_components<QelTemplate::EdgePointer>())
        if (p->is_active_and_enabled())
            pointers[p->object().name] = {{"shown", p->pointing()},
                                          {"target", p->target() ? json(p->target()->name) : json(nullptr)}};
    out["pointers"] = pointers;

    // Customers and the line each is in.
    auto line_of = [&](const rt::Object& o) -> json {
        auto in = [&](const std::vector<rt::Ref<rt::Object>>& list) {
            for (auto& r : list)
                if (r.get() == &o) return true;
            return false;
        };
        // The first match wins, so a customer found in two lists is reported in the earlier one.
        // The stations come last because that search goes through every family and each station's
        // record. A customer in none of the lists gets null.
        if (turnstile && in(turnstile->Bekleyenler)) return "Bekleyenler";
        if (room && in(room->Giyinenler)) return "Giyinenler";
        if (bar && in(bar->Drinkers)) return "Drinkers";
        if (gym)
            for (const auto& family : kStationFamilies)
                for (auto& station : gym->stations(family))
                    if (const auto* r = station ? station->get_component<StationRecord>() : nullptr)
                        if (in(r->Working)) return "Working";
        return nullptr;
    };
    json customers = json::array();
    for (auto& c : world.service<CustomerRoster>().walkers()) {
        rt::Object& o = c->object();
        const rt::Object* holder = bar_holder(o);
        // The outfit is read through a reference that may be unset; girl is then false, which also
        // is the answer for a customer whose outfit says so.
        const UstDegistirme* outfit =
            c->ustdegistirmeComp ? c->ustdegistirmeComp->get_component<UstDegistirme>() : nullptr;
        const auto* agent = o.get_component<rt::NavAgent>();
        const json line = line_of(o);
        customers.push_back(
            {{"id", ids.id(rt::Ref<rt::Object>(&o))},
             {"active", o.active_in_hierarchy()},
             {"pos", vec(o.position())},
             {"destination", agent && agent->has_destination() ? vec(agent->destination()) : json(nullptr)},
             {"bar", num(bar_value(holder))},
             {"bar_shown", holder && holder->active_in_hierarchy()},
             {"girl", outfit && outfit->isGirl},
             {"dressed", c->teksefer3},
             {"leaving", c->isExit},
             {"trained", c->trained()},
             {"drank", c->drank()},
             {"left", c->counted_out()},
             {"paid", c->has_paid()},
             {"activity", c->random},
             {"line", line}});
    }
    out["customers"] = customers;

    auto* tutorial = TutorialManager::instance.get();
    // level() and top_up() take the world and not the instance, so both fields are filled in even
    // when present is false.
    out["tutorial"] = {{"present", tutorial != nullptr}, {"level", TutorialManager::level(world)}};
    out["top_up"] = TutorialManager::top_up(world);
    const auto* finish = GymFinish::instance.get();
    const rt::Text* figures =
        finish && finish->figures ? finish->figures->get_component<rt::Text>() : nullptr;
    out["finish"] = {{"begun", finish && finish->teksefer},
                     {"banner", finish && active(finish->banner)},
                     {"figures", text_of(figures)}};
    // Everything below is for Full snapshots only, and leaving here is also what keeps the event
    // cursors in place. A field the autoplayer needs has to be set above this line.
    if (!full) return out;
    json doors = json::object();
    for (auto* d : world.find_components<DoorController>(true))
        doors[d->object().name] = {{"open", d->isOpen}};
    // Both named doors are always listed: one without a DoorController in the scene reads as
    // closed, so a reader can look it up without testing for the key.
    for (std::string_view name : {contract::doors::GymDoor, contract::doors::GymDoor2})
        if (!doors.contains(name)) doors[name] = {{"open", false}};
    out["doors"] = doors;

    // What fired and sounded since the previous state line.
    auto& cursors = world.service<EventCursors>();
    json fired = json::array();
    // Uses find_service, so a world without the effects service gives an empty list. The same
    // holds for animation, sound and haptics below.
    if (auto* fx = world.find_service<rt::FxService>()) {
        // Each event becomes a two-element array, [object, what], since fired is an array and both
        // parts are plain strings.
        for (auto& e : fx->events_since(cursors.fx)) fired.push_back({e.object, e.what});
        // Moved only after the events were copied out; the other way round they would be skipped.
        cursors.fx = fx->next_cursor();
    }
    if (auto* anim = world.find_service<rt::AnimService>()) {
        // Animation events are appended after the effects, so the order in fired is by service
        // first and does not tell which of the two kinds came earlier.
        for (auto& e : anim->fired_since(cursors.anim)) fired.push_back({e.object, e.what});
        cursors.anim = anim->cursor();
    }
    out["fired"] = fired;
    json sounds = json::array();
    if (auto* audio = world.find_service<rt::AudioService>()) {
        for (auto& p : audio->played_since(cursors.audio)) sounds.push_back(p.clip);
        cursors.audio = audio->next_cursor();
    }
    out["sounds"] = sounds;
    json pulses = json::array();
    if (auto* haptics = world.find_service<rt::HapticsService>()) {
        for (auto& p : haptics->pulses_since(cursors.haptics)) pulses.push_back(p.what);
        cursors.haptics = haptics->next_cursor();
    }
    out["pulses"] = pulses;
    return out;
}

std::string dump_state(rt::World& world) {
    // Names and store keys may hold bytes that are not UTF-8 (a key set by a script, a name in content):
    // they print replaced, and the state line still prints.
    return state_json(world).dump(-1, ' ', false, json::error_handler_t::replace);
}

// The run is deterministic either way; -0 prints as 0.
json state_number(double v) {
    // 1.23456 becomes 1235 / 1000 = 1.235. A small negative such as -0.0004 rounds to -0, which
    // equals 0 and so takes the branch that writes a plain 0.0.
    const double r = std::round(v * 1000.0) / 1000.0;
    return r == 0 ? json(0.0) : json(r);
}

}  // namespace gymfloor
