// The game in a browser page: the desktop window's start and frame, driven by the page's animation
// frames instead of a loop of its own. The page (web/) has put the saved progress (IndexedDB) at /save
// before main() runs and writes it back whenever the store commits; when the browser does not keep a
// write, the page restores the file and tells us (gf_save_refused). Content and font are packed at the
// paths the desktop build reads. gf_command() is the automation surface for the page and its tests.
// Every session is recorded as the desktop's --record records one, into a file in memory that the page's
// menu offers for download (gf_replay_file) and that the desktop build plays back with --replay.
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <memory>
#include <numeric>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/automation/automation.hpp"
#include "app/automation/state_snapshot.hpp"
#include "app/replay/frame_clock.hpp"
#include "app/replay/replay_session.hpp"
#include "app/setup/game_setup.hpp"
#include "app/setup/options.hpp"
#include "frame/contract.hpp"
#include "runtime/audio/audio_service.hpp"
#include "runtime/platform/window.hpp"
#include "runtime/render/render_service.hpp"
#include "runtime/store/settings_store.hpp"
#include "runtime/store/store_file.hpp"
#include "runtime/ui/rect_transform.hpp"
#include "runtime/ui/ui_service.hpp"

namespace {

using gymfloor::Automation;
using gymfloor::Options;

// The session's replay, in the page's memory (nothing of it is saved).
constexpr const char* kReplayPath = "/tmp/session.replay";

struct BrowserGame {
    Options options;
    std::unique_ptr<rt::Window> window;
    std::unique_ptr<rt::World> world;
    std::unique_ptr<Automation> automation;
    double last_ms = 0;
    long long frames = 0;
    int command_lines = 0;
    std::array<double, 120> work_ms{};  // what the last frames cost, for the page's meter and tests
    // The browser did not keep the last write: writes are refused, as the desktop refuses writes to a
    // locked file, until the page sees one get through again.
    bool refusing = false;
    gymfloor::replay::Recorder recorder;
    gymfloor::replay::FrameClock clock;
};

BrowserGame* game = nullptr;

// The page copies /save into IndexedDB; calls while one copy runs are folded into one more.
void persist_saves() {
    EM_ASM({
        if (Module.gfPersist) Module.gfPersist();
    });
}

EM_JS(void, show_on_page, (const char* text), {
    if (Module.gfMessage) Module.gfMessage(UTF8ToString(text));
});

// A line for the player, shown over the game until tapped (the desktop prints it on standard error).
void tell_player(const std::string& text) {
    std::cerr << "gymfloor: " << text << "\n";
    show_on_page(text.c_str());
}

// Refuses a write before it starts while the browser keeps none, and asks the page to try the browser
// again, so that the player's next try can go through.
void refuse_while_unkept(const std::vector<rt::StoreEntry>&, bool committed) {
    if (committed || !game || !game->refusing) return;
    EM_ASM({
        if (Module.gfProbe) Module.gfProbe();
    });
    throw rt::StoreError("settings store: the browser did not keep the last save (storage full or refused)");
}

// What the player lost, in the words the desktop uses for a refused write of it.
std::string what_was_lost(const std::vector<std::pair<std::string, int>>& unkept,
                          const rt::SettingsStore& kept) {
    bool money = false, desk = false;
    for (const auto& [key, value] : unkept) {
        if (kept.get_int(key) == value) continue;
        if (key == QelTemplate::contract::keys::Money)
            money = true;
        else if (key == QelTemplate::contract::keys::BirikenPara)
            desk = true;
        else
            return "the purchase";
    }
    return desk ? "the collected money" : money ? "the money" : "your progress";
}

// Automation commands a replay keeps up with: those that only look, and those that play as the player
// does through the inputs the recording notes (taps, presses, keys, the stick). The rest step frames on
// their own or set the store or the scene behind the game's back.
bool leaves_replay_whole(const std::string& line) {
    std::istringstream words(line);
    std::string command, what;
    words >> command >> what;
    static const std::set<std::string> whole = {"",    "state", "fps",   "press",
                                                "tap", "key",   "stick", "screenshot"};
    return whole.count(command) > 0 || command[0] == '#' || (command == "store" && what == "get");
}

void frame() {
    BrowserGame& g = *game;
    const double started = emscripten_get_now();
    // The UI lays out in canvas (CSS) pixels, as pointer positions arrive.
    g.world->service<rt::UiService>().set_screen_size(glm::vec2(g.window->size()));
    g.window->pump(*g.world);  // leaving the page counts as quitting: the store is flushed then
    // The display's cadence in whole ticks, as the desktop window steps: the replay writes it once.
    const double dt = g.clock.step((started - g.last_ms) / 1000.0);
    g.last_ms = started;
    g.world->step_frame(dt);
    g.recorder.after_frame(dt);
    g.work_ms[static_cast<std::size_t>(g.frames) % g.work_ms.size()] = emscripten_get_now() - started;
    if (++g.frames == 1) {
        EM_ASM({
            if (Module.gfFirstFrame) Module.gfFirstFrame();
        });
    }
}

int start() {
    game = new BrowserGame();  // lives as long as the page
    BrowserGame& g = *game;
    g.options.content_dir = "/content";
    g.options.store_path = "/save/store.db";
    rt::WindowOptions w;
    w.width = g.options.window_w;
    w.height = g.options.window_h;
    try {
        g.window = std::make_unique<rt::Window>(w);
    } catch (const rt::PlatformError& e) {
        tell_player(std::string("This browser cannot show the game (") + e.what() + ").");
        return 1;
    }
    // /save holds the game's own files only: one there that is no store (damaged, or cut short) is set
    // aside, as the desktop does with a damaged store of its own, instead of refusing every start.
    std::filesystem::path set_aside;
    using rt::store_file::Found;
    const Found found = rt::store_file::look_at(g.options.store_path);
    if (found == Found::Other || found == Found::Empty || found == Found::Zeros)
        set_aside = rt::store_file::move_aside(g.options.store_path);
    std::string error;
    gymfloor::replay::StoreKeys store_before;
    g.world = gymfloor::start_game(g.options, error, &store_before);
    if (!g.world) {
        tell_player("The game could not start: " + error);
        return 1;
    }
    rt::World* world = g.world.get();
    if (auto* store = world->find_service<rt::SettingsStore>()) {
        store->after_write = persist_saves;
        store->on_write = refuse_while_unkept;
        if (!store->in_memory()) persist_saves();  // a new or set-aside store is saved at once
        const std::filesystem::path aside = set_aside.empty() ? store->moved_aside() : set_aside;
        if (!aside.empty())
            tell_player(
                "Your saved game could not be read, so a new game has started. The old save is kept as " +
                aside.filename().string() + ".");
    }
    // The browser lets sound play only after the first touch, click or key; the device waits till then.
    std::string no_audio;
    if (!world->service<rt::AudioService>().use_sdl_backend(&no_audio))
        std::cerr << "gymfloor: no sound: " << no_audio << "\n";
    auto& ui = world->service<rt::UiService>();
    auto& render = world->service<rt::RenderService>();
    render.attach(*g.window);
    g.window->to_canvas = [&ui](glm::vec2 p) { return ui.screen_to_canvas(p); };
    g.window->on_flush = [world] {
        if (auto* store = world->find_service<rt::SettingsStore>()) store->flush();
    };
    gymfloor::track_customers(*world);
    g.automation = std::make_unique<Automation>(*world, g.options);
    if (!g.recorder.begin(*world, kReplayPath, g.options.seed, store_before, error))
        std::cerr << "gymfloor: this session is not recorded: " << error << "\n";
    g.last_ms = emscripten_get_now();
    emscripten_set_main_loop(frame, 0, false);  // 0: at the page's animation frames
    return 0;
}

}  // namespace

extern "C" {

// One automation command (as in --script); returns its answer line. Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* gf_command(const char* line) {
    static std::string answer;
    if (!game || !game->automation) return "error: the game is not running";
    const std::string text = line ? line : "";
    if (game->recorder.recording() && !leaves_replay_whole(text)) {
        std::cerr << "gymfloor: the replay stops here: the automation command '" << text
                  << "' changes the game past the player's inputs\n";
        game->recorder.end();
    }
    answer = game->automation->execute(text, ++game->command_lines);
    return answer.c_str();
}

// The page could not get the store's last writes into IndexedDB and has put the file back as IndexedDB
// holds it. The game goes back to that state (the store read again, the scene rebuilt from it) and the
// player is told; writes are refused until gf_save_accepted().
EMSCRIPTEN_KEEPALIVE void gf_save_refused(const char* reason) {
    if (!game || !game->world) return;
    auto* store = game->world->find_service<rt::SettingsStore>();
    if (!store) return;
    game->refusing = true;
    const auto unkept = store->keys();
    std::string what = "your progress";
    try {
        store->open(game->options.store_path);
        what = what_was_lost(unkept, *store);
    } catch (const rt::StoreError& e) {
        std::cerr << "gymfloor: " << e.what() << "\n";
    }
    // The scene rebuilt from the file the browser kept is no input a replay could play back.
    game->recorder.end();
    game->world->reload_scene();
    std::cerr << "gymfloor: the browser did not keep the save (" << (reason ? reason : "?") << ")\n";
    tell_player("Could not save " + what + ": try again");
}

// A write got through again after a refusal.
EMSCRIPTEN_KEEPALIVE void gf_save_accepted() {
    if (game) game->refusing = false;
}

// Mean time the recent frames took to update and draw, in milliseconds.
EMSCRIPTEN_KEEPALIVE double gf_frame_work_ms() {
    if (!game || game->frames == 0) return 0;
    const auto n = std::min<std::size_t>(static_cast<std::size_t>(game->frames), game->work_ms.size());
    return std::accumulate(game->work_ms.begin(), game->work_ms.begin() + static_cast<long>(n), 0.0) /
           static_cast<double>(n);
}

// The session's replay written out to this frame: its path, for the page to offer; "" when this session
// is not recorded (any more). The copy taken plays to this frame and checks the state there.
EMSCRIPTEN_KEEPALIVE const char* gf_replay_file() {
    if (!game || !game->recorder.recording()) return "";
    game->recorder.sync();
    return kReplayPath;
}

// What the last frame was drawn at, as JSON: the canvas ("canvas": [w, h], device pixels), the 3D scene
// inside it ("scene"), how edges were smoothed ("antialiasing": "multisample" or "smooth-edges") and the
// draw calls. Lets a test see that a dense screen draws its 3D at the scene scale and its UI at the full
// canvas.
EMSCRIPTEN_KEEPALIVE const char* gf_render_stats() {
    static std::string answer;
    answer = "null";
    if (!game || !game->world || !game->window) return answer.c_str();
    auto& render = game->world->service<rt::RenderService>();
    const rt::RenderStats stats = render.stats();
    const glm::ivec2 canvas = game->window->drawable_size();
    const bool multisample = render.renderer().antialiasing() == rt::Antialiasing::Multisample;
    answer = "{\"canvas\":[" + std::to_string(canvas.x) + "," + std::to_string(canvas.y) + "],\"scene\":[" +
             std::to_string(stats.scene_size.x) + "," + std::to_string(stats.scene_size.y) +
             "],\"antialiasing\":\"" + (multisample ? "multisample" : "smooth-edges") +
             "\",\"drawCalls\":" + std::to_string(stats.draw_calls) + "}";
    return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE double gf_frames() {
    return game ? static_cast<double>(game->frames) : 0;
}

// Where the first active UI object of that name lies on the canvas, in CSS pixels from its top left,
// as JSON {"x","y","w","h"}; "null" when there is none. Lets a test touch what a player would see.
EMSCRIPTEN_KEEPALIVE const char* gf_locate(const char* name) {
    static std::string answer;
    answer = "null";
    if (!game || !game->world || !name) return answer.c_str();
    for (rt::Object* o : game->world->find_all(name, false)) {
        const auto* rect = o->get_component<rt::RectTransform>();
        if (!rect) continue;
        const float scale = game->world->service<rt::UiService>().canvas_scale();
        const rt::ScreenRect r = rect->screen_rect();
        answer = "{\"x\":" + std::to_string(r.min.x * scale) + ",\"y\":" + std::to_string(r.min.y * scale) +
                 ",\"w\":" + std::to_string(r.size().x * scale) +
                 ",\"h\":" + std::to_string(r.size().y * scale) + "}";
        break;
    }
    return answer.c_str();
}

// The world position of the first active object of that name as JSON [x, y, z]; "null" when there is
// none. With the state line's player position a test can steer the joystick toward it.
EMSCRIPTEN_KEEPALIVE const char* gf_position(const char* name) {
    static std::string answer;
    answer = "null";
    if (!game || !game->world || !name) return answer.c_str();
    if (rt::Object* o = game->world->find(name)) {
        const glm::vec3 p = o->position();
        answer = "[" + std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z) + "]";
    }
    return answer.c_str();
}

}  // extern "C"

int main() {
    return start();
}
