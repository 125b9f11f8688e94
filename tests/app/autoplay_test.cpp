// The autoplayer on the real gym, headless: it plays through the joystick and taps only, its purchase
// choice follows its stated rule, its report is the same for the same seed and store, and its pictures
// show something.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

#include "app/automation/state_snapshot.hpp"
#include "app/autoplay/autoplay.hpp"
#include "app/entry/autoplay_runner.hpp"
#include "app/autoplay/autoplay_report.hpp"
#include "app/autoplay/conservation.hpp"
#include "app/setup/game_setup.hpp"
#include "app/setup/options.hpp"
#include "player/full_gym.hpp"
#include "runtime/anim/anim_service.hpp"
#include "runtime/store/settings_store.hpp"
#include "tests/support/real_gym.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using nlohmann::json;

class AutoplayTest : public ::testing::Test {
  protected:
    // A game on a store file of its own, with `keys` stored before the scene loads.
    std::unique_ptr<rt::World> start(const std::string& store_name, unsigned seed,
                                     const testing_support::StoredKeys& keys = {}) {
        options.autoplay = true;
        auto world = testing_support::start_real_gym(options, dir.path() / store_name, seed, keys);
        if (!world) return nullptr;
        gymfloor::track_customers(*world);
        return world;
    }
    static void expect_no_errors(rt::World& world) {
        for (auto& e : world.log().entries()) EXPECT_NE(e.level, rt::LogLevel::Error) << e.text;
    }

    testing_support::TempDir dir;
    gymfloor::Options options;
};

// In regular play with money to spend, the player walks into zones and buys, and the balance is exactly
// what the purchases left.
TEST_F(AutoplayTest, RegularPlayBuysByWalkingIntoZones) {
    auto world = start("regular.db", 3, {{"tutorial", 1}, {"Money", 2000}, {"AlinanDolapSayisi", 1}});
    ASSERT_TRUE(world);
    gymfloor::AutoplaySession session(*world);
    // The books are kept a second time, independently of the report: prices from the zones as they sell,
    // payments from the customers, drinks from the events the game fires.
    gymfloor::Conservation rules;
    auto& anim = world->service<rt::AnimService>();
    std::size_t fired_cursor = anim.cursor();
    std::vector<gymfloor::Violation> broken;
    std::vector<glm::vec3> path;
    // Two minutes: long enough for the first customers to train, pay and drink.
    gymfloor::autoplay_for(*world, session, 120, 20, [&] {
        if (auto* p = world->find_with_tag("Player")) path.push_back(p->position());
        const auto fired = gymfloor::triggers_fired_since(anim, fired_cursor);
        if (broken.empty()) broken = rules.check(gymfloor::take_snapshot(*world), &fired);
    });
    for (const auto& v : broken) ADD_FAILURE() << v.text();
    const auto& rec = session.record();
    ASSERT_GE(rec.purchases().size(), 3u);
    const auto& counted = rules.figures();
    int spent = 0;
    for (auto& b : rec.purchases()) spent += b.price;
    EXPECT_EQ(spent, counted.spent);
    EXPECT_EQ(rec.spent(), counted.spent);
    const long long earned = 100LL * counted.collected + 50LL * counted.drinks;  // a payment, a drink
    EXPECT_GT(earned, 0) << "nothing earned: the books were not tested";
    EXPECT_EQ(rec.earned(), earned);
    EXPECT_EQ(world->service<rt::SettingsStore>().get_int("Money"), 2000 - counted.spent + earned);
    // It walked: no step longer than the avatar's speed allows in one frame.
    for (std::size_t i = 1; i < path.size(); ++i)
        ASSERT_LT(glm::distance(path[i - 1], path[i]), 6.0f * 0.05f * 1.5f) << "frame " << i;
    expect_no_errors(*world);
}

// A fresh store, a few game-minutes: the start button is tapped through hit testing, the tutorial is walked
// through to its end, and regular purchases follow, with the conservation rules holding at every frame;
// the report's counts agree with the rules' own.
TEST_F(AutoplayTest, FreshGameFinishesTheTutorialAndBuysOn) {
    auto world = start("fresh.db", 5);
    ASSERT_TRUE(world);
    gymfloor::AutoplaySession session(*world);
    gymfloor::Conservation rules;
    auto& anim = world->service<rt::AnimService>();
    std::size_t fired_cursor = anim.cursor();
    std::vector<gymfloor::Violation> broken;
    gymfloor::autoplay_for(*world, session, 150, 20, [&] {
        const auto fired = gymfloor::triggers_fired_since(anim, fired_cursor);
        if (broken.empty()) broken = rules.check(gymfloor::take_snapshot(*world), &fired);
    });
    for (const auto& v : broken) ADD_FAILURE() << v.text();
    const auto& rec = session.record();
    EXPECT_FALSE(gymfloor::take_snapshot(*world).panels.main.active);
    EXPECT_EQ(session.missed_taps(), 0);
    ASSERT_TRUE(rec.tutorial_done()) << "the tutorial did not end";
    EXPECT_LT(*rec.tutorial_done(), 180.0);
    ASSERT_FALSE(rec.purchases().empty());
    EXPECT_EQ(rec.purchases().front().zone, "BuyDolap");  // the first hint lies on the first locker
    int regular = 0;
    for (const auto& b : rec.purchases()) regular += b.time > *rec.tutorial_done();
    EXPECT_GE(regular, 2) << "purchases after the tutorial";
    EXPECT_GE(rec.stuck().size(), 1u);  // the tutorial's trainee always gets stuck, and is helped on
    EXPECT_GE(rec.trained(), 1);
    EXPECT_GT(rec.collected(), 0);
    const auto& counted = rules.figures();
    EXPECT_EQ(rec.admitted(), counted.admitted);
    EXPECT_EQ(rec.payments(), counted.paid);
    EXPECT_EQ(rec.collected(), counted.collected);
    EXPECT_EQ(rec.drinks(), counted.drinks);
    EXPECT_EQ(rec.spent(), counted.spent);
    expect_no_errors(*world);
}

TEST_F(AutoplayTest, SameSeedAndStoreGiveTheSameReport) {
    auto play = [&](const std::string& store) {
        auto world = start(store, 11, {{"tutorial", 1}, {"Money", 1500}, {"AlinanDolapSayisi", 2}});
        gymfloor::AutoplaySession session(*world);
        gymfloor::autoplay_for(*world, session, 45, 20);
        gymfloor::RunInfo info{11, 45, 20, "the test store"};
        return gymfloor::summary_text(session.record(), info) + gymfloor::timeline_csv(session.record()) +
               gymfloor::purchases_csv(session.record()) + gymfloor::stuck_csv(session.record());
    };
    const std::string a = play("a.db"), b = play("b.db");
    EXPECT_NE(a.find("Purchases:"), std::string::npos);
    EXPECT_EQ(a, b);
}

// The pictures have their size and are not blank: each holds the colours of what it plots.
TEST_F(AutoplayTest, ReportWritesReadablePictures) {
    auto world = start("pictures.db", 2, {{"tutorial", 1}, {"Money", 1500}, {"AlinanDolapSayisi", 2}});
    gymfloor::AutoplaySession session(*world);
    gymfloor::autoplay_for(*world, session, 70, 20);
    const auto out = dir.path() / "report";
    ASSERT_EQ(gymfloor::write_report(out.string(), session.record(), {2, 70, 20, "a test store"}), "");
    for (auto [file, w, h] :
         {std::tuple{"money.png", gymfloor::money_chart_w, gymfloor::money_chart_h},
          std::tuple{"customers.png", gymfloor::customers_chart_w, gymfloor::customers_chart_h}}) {
        int iw = 0, ih = 0, n = 0;
        unsigned char* px = stbi_load((out / file).string().c_str(), &iw, &ih, &n, 4);
        ASSERT_TRUE(px) << file;
        EXPECT_EQ(iw, w) << file;
        EXPECT_EQ(ih, h) << file;
        long inked = 0, coloured = 0;
        for (long i = 0; i < static_cast<long>(iw) * ih; ++i) {
            const unsigned char* p = px + i * 4;
            if (p[0] < 200 || p[1] < 200 || p[2] < 200) ++inked;
            if (std::abs(p[0] - p[2]) > 60) ++coloured;  // the series, not the grey axes and text
        }
        stbi_image_free(px);
        EXPECT_GT(inked, 2000) << file << ": axes and labels";
        if (std::string(file) == "money.png") {
            EXPECT_GT(coloured, 500) << file << ": balance and purchases";
        }
    }
    for (const char* f : {"summary.txt", "timeline.csv", "purchases.csv", "stuck.csv"})
        EXPECT_TRUE(std::filesystem::exists(out / f)) << f;
    std::ifstream csv(out / "timeline.csv");
    std::string header;
    std::getline(csv, header);
    EXPECT_EQ(header.rfind("second,money,", 0), 0u);
}

// The purchase rule, case by case: the state's stored counts and the zones offered decide.
TEST(AutoplayPolicy, BestPurchasePerCoin) {
    auto zone = [](const std::string& name, int price, bool active = true) {
        return json{{"name", name},     {"active", active}, {"price", price},
                    {"selling", false}, {"pos", {0, 0}},    {"box", {-1, -1, 1, 1}}};
    };
    struct Case {
        const char* what;
        std::map<std::string, int, std::less<>> store;
        std::vector<json> zones;
        std::string expected;  // zone name, or "" for none
    };
    const std::vector<Case> cases = {
        {"seats are needed: the locker (3 per 400) beats a first treadmill (1.5 per 250)",
         {{"AlinanDolapSayisi", 1}, {"alinanBencPressSayisi", 1}},
         {zone("BuyKosuBandi", 250), zone("BuyDolap", 400)},
         "BuyDolap"},
        {"seats enough: the first treadmill beats a further locker",
         {{"AlinanDolapSayisi", 3}, {"alinanBencPressSayisi", 1}},
         {zone("BuyKosuBandi", 250), zone("BuyDolap", 550)},
         "BuyKosuBandi"},
        {"the first of a family is worth more than another of a family already there",
         {{"AlinanDolapSayisi", 3}, {"alinanBencPressSayisi", 1}, {"alinanKosuBandiSayisi", 1}},
         {zone("BuyKosuBandi", 350), zone("BencPress", 300)},
         "BencPress"},
        {"the hall is valued with the first stations it opens",
         {{"AlinanDolapSayisi", 8}, {"alinanBencPressSayisi", 6}, {"alinanKosuBandiSayisi", 8}},
         {zone("BuySalon", 1500), zone("Bisiklet", 400, false), zone("BuyDumbell", 350, false),
          zone("BuyBuyurcu", 1200)},
         "BuyBuyurcu"},
        {"equal value per coin goes to the cheaper",
         {{"AlinanDolapSayisi", 3}, {"alinanBencPressSayisi", 1}, {"alinanKosuBandiSayisi", 1}},
         {zone("BuyKosuBandi", 400), zone("BencPress", 400)},
         "BuyKosuBandi"},
        {"a zone selling already or hidden is not offered",
         {{"AlinanDolapSayisi", 3}},
         {zone("BuyDolap", 150, false)},
         ""},
    };
    for (const auto& c : cases) {
        gymfloor::StateSnapshot state;
        state.store = c.store;
        json places{{"zones", c.zones}};
        const auto choice = gymfloor::AutoPolicy::best_purchase(state, places);
        EXPECT_EQ(choice ? choice->name : "", c.expected) << c.what;
    }
}

TEST(AutoplayOptions, ReportNeedsAutoplayAndAutoplayTakesNoScript) {
    std::string error;
    EXPECT_FALSE(gymfloor::parse_options({"--report", "out"}, error));
    EXPECT_NE(error.find("--report needs --autoplay"), std::string::npos);
    EXPECT_FALSE(gymfloor::parse_options({"--autoplay", "--script", "-"}, error));
    auto o = gymfloor::parse_options({"--autoplay", "--report", "out", "--seconds", "90"}, error);
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->autoplay);
    EXPECT_EQ(o->report_dir, "out");
}

}  // namespace

namespace {

// A report folder that cannot be made stops the run before it plays, with saved data untouched.
TEST_F(AutoplayTest, AnUnusableReportFolderIsSaidBeforeThePlay) {
    const auto file = dir.write("not-a-folder", "x");
    gymfloor::Options o;
    o.headless = true;
    o.autoplay = true;
    o.seconds = 2700;
    o.report_dir = file.string();
    testing::internal::CaptureStderr();
    EXPECT_EQ(gymfloor::run_autoplay_headless(o), 2);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("--report: cannot make the folder"), std::string::npos) << said;
    EXPECT_EQ(said.find("autoplay 1:00"), std::string::npos) << "it played first";
}

}  // namespace

namespace {

// The full gym's end card covers the game panel and its joystick: the autoplayer taps CONTINUE, as a
// player does, and plays on (collects, helps) in the full gym.
TEST_F(AutoplayTest, AfterTheLastPurchaseTheEndCardIsDismissedAndPlayGoesOn) {
    for (unsigned seed : {1u, 2u}) {
        SCOPED_TRACE(seed);
        std::vector<std::pair<std::string, int>> keys;
        for (const auto& [k, v] : full_gym_purchases()) keys.emplace_back(std::string(k), v);
        keys.emplace_back("alinanBisikletSayisi", 7);
        keys.emplace_back("FinishShown", 0);
        keys.emplace_back("Money", 1700);
        auto world = start("finish" + std::to_string(seed) + ".db", seed, keys);
        ASSERT_TRUE(world);
        gymfloor::AutoplaySession session(*world);
        bool shown = false;
        gymfloor::autoplay_for(*world, session, 150, 20,
                               [&] { shown = shown || gymfloor::take_snapshot(*world).panels.end.active; });
        auto& store = world->service<rt::SettingsStore>();
        EXPECT_EQ(store.get_int("alinanBisikletSayisi"), 8);
        EXPECT_TRUE(shown);
        const auto s = gymfloor::take_snapshot(*world);
        EXPECT_FALSE(s.panels.end.active) << "dismissed";
        EXPECT_TRUE(s.panels.game.active);
        EXPECT_GT(store.get_int("EarnedMoney"), 0) << "collected after the finish";
        expect_no_errors(*world);
    }
}

}  // namespace
