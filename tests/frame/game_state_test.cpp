// Game state and saved settings: the stored keys with their defaults, level handling on a phone and on a
// desktop, and the persistent singletons across scene reloads.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "frame/analytics.hpp"
#include "frame/data_manager.hpp"
#include "frame/end_panel.hpp"
#include "frame/game_manager.hpp"
#include "frame/game_panel.hpp"
#include "frame/level_manager.hpp"
#include "frame/main_panel.hpp"
#include "frame/ui_manager.hpp"
#include "frame_fixture.hpp"
#include "runtime/ui/fade_group.hpp"
#include "runtime/ui/rect_transform.hpp"
#include "runtime/ui/text.hpp"

namespace {

using namespace QelTemplate;
using nlohmann::json;

// Runs the frame's small scene with a chosen platform and scene level, then checks the managers,
// the panels and the stored keys against each other. A scene level of -1 stands for none. The
// managers take their values from the store as the scene loads, so a test fills the store first
// and calls load_with after that. Tests that compare several starts call new_app in between, which
// replaces the world and with it the store.
class GameState : public frame_tests::FrameScene {
  protected:
    void load_with(bool simulatePhone, int scene_level) {
        // The patch edits the parsed JSON through a reference before it is written out, so the
        // fixture file itself stays as it is.
        load_frame_scene([&](json& scene) {
            auto& gm = component(scene, "GameManager", "GameManager");
            gm["simulatePhone"] = simulatePhone;
            gm["level"] = scene_level;
        });
        frames(1);
    }
};

TEST_F(GameState, AFreshInstallOnAPhone) {
    load_with(true, -1);
    EXPECT_EQ(GameManager::instance->level, 1);
    EXPECT_EQ(GameManager::instance->money, 0);
    EXPECT_TRUE(DataManager::instance->sound);
    EXPECT_TRUE(DataManager::instance->vibration);
    EXPECT_TRUE(store().keys().empty());  // reading writes nothing
    EXPECT_EQ(UIManager::instance->mainPanel->levelText->text, "LEVEL 1");
    expect_no_errors();
}

TEST_F(GameState, OnlyAStoredOneMeansOn) {
    struct Case {
        std::optional<int> stored;
        bool on;
    };
    // On is the exact value 1 or a missing key. Any other number, even 2 or -1, reads as off.
    for (const Case c :
         {Case{std::nullopt, true}, Case{1, true}, Case{0, false}, Case{2, false}, Case{-1, false}}) {
        // Gives each case an empty store and new managers, so the missing-key case is not spoilt
        // by values from another one.
        new_app();
        if (c.stored) {
            store().set_int("sound", *c.stored);
            store().set_int("vibration", *c.stored);
        }
        load_with(false, -1);
        // 999 labels the case without a stored value in a failure message.
        EXPECT_EQ(DataManager::instance->sound, c.on) << c.stored.value_or(999);
        EXPECT_EQ(DataManager::instance->vibration, c.on) << c.stored.value_or(999);
    }
}

// No lower limit is applied on load: a negative level or amount reaches the managers, and the
// money also the main panel, unchanged.
TEST_F(GameState, StoredValuesAreUsedAsTheyAre) {
    store().set_int("level", -3);
    store().set_int("money", -50);
    load_with(true, -1);
    EXPECT_EQ(GameManager::instance->level, -3);
    EXPECT_EQ(GameManager::instance->money, -50);
    EXPECT_EQ(UIManager::instance->mainPanel->moneyText->text, "-50");
}

// Which level the game uses, and whether a success raises it, on a phone against a desktop.
TEST_F(GameState, LevelOnAPhoneAgainstADesktop) {
    struct Case {
        const char* what;
        bool phone;
        int scene_level;
        int level_after_load;
        int level_after_success;
    };
    const Case cases[] = {
        {"phone, no scene level", true, -1, 7, 8},
        {"phone ignores a scene level", true, 4, 7, 8},
        {"desktop keeps its fixed test level", false, 4, 4, 4},
        {"desktop without a scene level takes the stored one", false, -1, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        new_app();
        // Set after new_app, which brings an empty store, and before load_with, which reads it.
        store().set_int("level", 7);
        load_with(c.phone, c.scene_level);
        EXPECT_EQ(GameManager::instance->level, c.level_after_load);

        // Taken before Success so that the same panel can be checked at once and again after its
        // fade.
        EndPanel& end = *UIManager::instance->endPanel;
        LevelManager::instance->Success();
        // Raised before the end panel starts to fade in.
        EXPECT_EQ(store().get_int("level"), c.phone ? 8 : 7);
        // No frame has run since Success, so the panel is still fully transparent while the level
        // is already stored.
        EXPECT_EQ(end.group().alpha(), 0.0f);
        EXPECT_EQ(GameManager::instance->level, c.level_after_success);
        // The data manager follows the stored value, not the level in play: on a desktop with
        // scene level 4 it holds 7 while the game manager holds 4.
        EXPECT_EQ(DataManager::instance->level, c.phone ? 8 : 7);
        // 40 frames are two thirds of a second, enough for the end panel's fade to finish at
        // exactly 1.
        frames(40);
        EXPECT_TRUE(end.object().active_self());
        EXPECT_EQ(end.group().alpha(), 1.0f);
        EXPECT_TRUE(end.success.self->object().active_self());  // the success card, whatever the platform
        EXPECT_FALSE(end.fail.self->object().active_self());
        expect_no_errors();
    }
}

TEST_F(GameState, FailShowsTheFailCardAndKeepsTheLevel) {
    store().set_int("level", 3);
    load_with(true, -1);
    LevelManager::instance->Fail();
    frames(40);
    EndPanel& end = *UIManager::instance->endPanel;
    EXPECT_TRUE(end.fail.self->object().active_self());
    EXPECT_FALSE(end.success.self->object().active_self());
    EXPECT_FALSE(UIManager::instance->gamePanel->object().active_self());
    // Success would have raised 3 to 4 on this simulated phone; Fail leaves the stored level and
    // the level in play alone.
    EXPECT_EQ(store().get_int("level"), 3);
    EXPECT_EQ(GameManager::instance->level, 3);
}

TEST_F(GameState, WritesAreStoredAtOnce) {
    load_with(true, -1);
    // Starts from 0, so the total goes to -30: spending more than there is isn't stopped at zero.
    GameManager::instance->AddMoney(-30);
    // The fallback 99 would show up if the key had not been written.
    EXPECT_EQ(store().get_int("money", 99), -30);
    EXPECT_EQ(DataManager::instance->money, -30);
    DataManager::instance->SetVibration(false);
    EXPECT_EQ(store().get_int("vibration", 99), 0);
    DataManager::instance->SetSound(true);
    EXPECT_EQ(store().get_int("sound", 99), 1);
    EXPECT_EQ(store().get_int("Money", 99), 99);  // the game's own key is never touched
}

TEST_F(GameState, AfterLevelUpAndRestartTheMainPanelShowsTheNewLevel) {
    store().set_int("level", 7);
    load_with(false, -1);
    // Called directly, LevelUp raises the stored 7 to 8 on a desktop too, where Success leaves it
    // at 7.
    GameManager::instance->LevelUp();
    EXPECT_EQ(store().get_int("level"), 8);
    GameManager::instance->RestartScene();
    frames(1);
    EXPECT_EQ(UIManager::instance->mainPanel->levelText->text, "LEVEL 8");
}

TEST_F(GameState, DuplicatesInAReloadedSceneDestroyThemselvesAndTheFirstKeepItsValues) {
    load_with(false, 4);
    const rt::Ref<GameManager> game = GameManager::instance;
    const rt::Ref<DataManager> data = DataManager::instance;
    // 123 and 55 exist only in memory and differ from both scene and store, so a manager that read
    // its values again after a reload would be noticed.
    game->money = 123;
    data->level = 55;
    store().set_int("level", 99);  // not read again
    const auto& analytics = world->service<AnalyticsClient>();
    EXPECT_EQ(analytics.initialise_count(), 1);

    // The second round shows that duplicates do not pile up: "GameManager" is found twice after
    // each reload, once as the surviving first object and once from the current scene.
    for (int reload = 0; reload < 2; ++reload) {
        world->reload_scene();
        frames(2);
        EXPECT_EQ(GameManager::instance, game);
        EXPECT_EQ(DataManager::instance, data);
        EXPECT_EQ(world->find_components<GameManager>().size(), 1u);
        EXPECT_EQ(world->find_components<DataManager>().size(), 1u);
        // The duplicates' objects stay, without their managers.
        EXPECT_EQ(world->find_all("GameManager").size(), 2u);
        EXPECT_EQ(game->money, 123);
        EXPECT_EQ(game->level, 4);
        EXPECT_EQ(data->level, 55);
        EXPECT_EQ(analytics.initialise_count(), 1);
    }
    expect_no_errors();
}

struct AwakeCounter : rt::Component {
    // Static, so the counts add up over the component's instances in successive scene loads; the
    // test sets them to zero before it loads.
    static inline int awakes = 0, starts = 0;
    void awake() override { ++awakes; }
    void start() override { ++starts; }
};

TEST_F(GameState, ComponentsBesideADuplicateStillWakeAndStart) {
    rt::registry().add<AwakeCounter>("FrameAwakeCounter");
    AwakeCounter::awakes = AwakeCounter::starts = 0;
    // The counter comes after both managers on the same object. From the second load on, those
    // managers are duplicates that remove themselves, which must not stop the components after
    // them from waking.
    write_content("scenes/fixture", R"({"objects": [{"name": "Managers", "components": [
        {"type": "DataManager"}, {"type": "GameManager"}, {"type": "FrameAwakeCounter"}]}]})");
    world->load_scene(0);
    frames(1);
    world->reload_scene();
    frames(1);
    GameManager::instance->RestartScene();
    frames(2);
    // One for each of the three loads: the first load, the reload and the restart.
    EXPECT_EQ(AwakeCounter::awakes, 3);
    EXPECT_EQ(AwakeCounter::starts, 3);
    EXPECT_EQ(world->find_components<GameManager>().size(), 1u);
    expect_no_errors();
}

TEST_F(GameState, TheAnalyticsClientAppendsOneLinePerAppStartToTheDataFolder) {
    const auto folder = dir.path() / "data";
    // Opened before the scene loads, because the client writes its line at app start into the
    // folder of the store.
    store().open(folder / "store.db", rt::StoreLocation::Own);
    load_with(false, -1);
    world->reload_scene();
    frames(2);
    // Reads the file again on each call. A missing file gives no lines.
    auto lines = [&] {
        std::ifstream in(folder / "analytics.log");
        std::vector<std::string> out;
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    };
    // Still one line after a scene reload, since the client starts once per app. The assert also
    // guards the access to the first line.
    ASSERT_EQ(lines().size(), 1u);
    const std::string line = lines()[0];
    EXPECT_NE(line.find(" app_start version="), std::string::npos) << line;
    EXPECT_NE(line.find(" platform=desktop"), std::string::npos) << line;
    EXPECT_EQ(line[4], '-');  // "2026-12-22T..."

    // Another start of the app with the same data folder.
    new_app();
    // new_app brings a store in memory, so the file has to be opened again before loading.
    store().open(folder / "store.db", rt::StoreLocation::Own);
    load_with(false, -1);
    // The second start adds to the file and keeps the first line.
    EXPECT_EQ(lines().size(), 2u);
}

TEST_F(GameState, AStoreInMemoryLeavesNoAnalyticsFile) {
    load_with(false, -1);
    // The client starts as usual and only lacks a file to write to.
    EXPECT_TRUE(world->service<AnalyticsClient>().initialised());
    EXPECT_TRUE(world->service<AnalyticsClient>().log_file().empty());
}

}  // namespace
