// Purchases and collections when the store refuses a write, and balances and counts at the ends of int:
// a refused purchase leaves the game as if it never started and the next entry buys; nothing wraps.
#include <climits>

#include <sqlite3.h>

#include "gym_fixture.hpp"
#include "player/biriken_para_script.hpp"
#include "player/buy_controller.hpp"
#include "runtime/ui/text.hpp"
#include "tests/support/store_write_lock.hpp"

namespace player_tests {
namespace {

std::string label_of(const rt::Object& zone) {
    const auto* t = zone.child(0) ? zone.child(0)->get_component<rt::Text3D>() : nullptr;
    return t ? t->text : "";
}

bool logged(rt::World& world, const std::string& part) {
    for (auto& e : world.log().entries())
        if (e.level == rt::LogLevel::Warning && e.text.find(part) != std::string::npos) return true;
    return false;
}

class StoreFailure : public GymTest {};

TEST_F(StoreFailure, APurchaseTheStoreRefusesNeverStartsAndTheNextEntryBuysOnceTheLockIsGone) {
    play({{"tutorial", 1}, {"Money", 1000}});
    rt::Ref<rt::Object> zone = world->find("BuyDolap");
    ASSERT_TRUE(zone);
    auto* seller = zone->get_component<buyController>();
    const int price = seller->price;
    const std::string label = label_of(*zone);

    StoreWriteLock lock(options.store_path);
    cmd("walk BuyDolap");
    cmd("run 1");
    EXPECT_EQ(money(), 1000);
    EXPECT_FALSE(seller->teksefer) << "the zone is not dead";
    EXPECT_EQ(label_of(*zone), label);
    EXPECT_EQ(seller->price, price);
    EXPECT_FALSE(store().has("AlinanDolapSayisi"));
    auto s = state();
    EXPECT_NE(s.notice, "") << "the player is told";
    EXPECT_EQ(s.money_text, "1000");
    EXPECT_TRUE(logged(*world, "locked"));

    lock.release();
    cmd("run 5");
    EXPECT_EQ(state().notice, "") << "the notice goes by itself";
    EXPECT_EQ(money(), 1000) << "standing on does not buy: it takes a new entry";
    cmd("walk Kasa");
    cmd("walk BuyDolap");
    cmd("run 0.1");
    EXPECT_EQ(money(), 1000 - price);
    EXPECT_EQ(store().get_int("AlinanDolapSayisi"), 1);
    EXPECT_TRUE(seller->teksefer);

    // What was bought is in the file, with its price.
    rt::SettingsStore reopened;
    automation.reset();
    world.reset();
    reopened.open(options.store_path);
    EXPECT_EQ(reopened.get_int("Money"), 1000 - price);
    EXPECT_EQ(reopened.get_int("AlinanDolapSayisi"), 1);
}

TEST_F(StoreFailure, ACollectionTheStoreRefusesLeavesThePileForLater) {
    play({{"tutorial", 1}, {"Money", 0}});
    auto* desk = birikenParaScript::instance.get();
    ASSERT_NE(desk, nullptr);
    desk->paraEkle();
    desk->paraEkle();
    {
        StoreWriteLock lock(options.store_path);
        cmd("walk Kasa");
        cmd("run 0.5");
        EXPECT_EQ(desk->parasayisi, 2);
        EXPECT_EQ(money(), 0);
        EXPECT_NE(state().notice, "");
    }
    cmd("run 1.5");
    EXPECT_EQ(desk->parasayisi, 0) << "collected once the lock is gone, while standing there";
    EXPECT_EQ(money(), 200);
}

TEST_F(StoreFailure, BalancesAndCountsAtTheEndsOfIntNeverWrap) {
    play({{"tutorial", 1}, {"Money", INT_MAX}, {"AlinanDolapSayisi", INT_MAX - 1}});
    auto s = state();
    // Capacity counts only the eight lockers that exist, so a huge stored count neither wraps nor grows it.
    EXPECT_EQ(s.turnstile.capacity, 3 * 8);

    // A count at the top stays at the top; the price comes off the balance.
    rt::Ref<rt::Object> zone = world->find("BuyKosuBandi");
    ASSERT_TRUE(zone);
    const int price = zone->get_component<buyController>()->price;
    store().set_int("alinanKosuBandiSayisi", INT_MAX);
    cmd("walk BuyKosuBandi");
    cmd("run 0.1");
    EXPECT_EQ(money(), INT_MAX - price);
    EXPECT_EQ(store().get_int("alinanKosuBandiSayisi"), INT_MAX);

    // Collecting onto a nearly full balance takes the payments that fit; the rest stay on the pile, and
    // in the store, for when there is room again.
    store().set_int("Money", INT_MAX - 250);
    auto* desk = birikenParaScript::instance.get();
    for (int i = 0; i < 3; ++i) desk->paraEkle();
    cmd("walk Kasa");
    cmd("run 0.2");
    EXPECT_EQ(money(), INT_MAX - 50);
    EXPECT_EQ(desk->parasayisi, 1);
    EXPECT_EQ(store().get_int("BirikenPara"), 1);
    cmd("run 0.5");
    EXPECT_EQ(desk->parasayisi, 1) << "no room for a whole payment: it waits on the pile";
    EXPECT_EQ(money(), INT_MAX - 50);
}

TEST_F(StoreFailure, ABalanceBeyondIntIsReportedOnceAndSpendsFromTheTopOfInt) {
    start({{"tutorial", 1}});
    automation.reset();
    world.reset();
    {
        sqlite3* db = nullptr;
        sqlite3_open(options.store_path.c_str(), &db);
        sqlite3_exec(db, "INSERT INTO settings VALUES ('Money', 5000000000)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    std::string error;
    world = gymfloor::start_game(options, error);
    ASSERT_TRUE(world) << error;
    automation = std::make_unique<gymfloor::Automation>(*world, options);
    cmd("run 0.2");
    cmd("press StartButton");
    cmd("run 1.5");
    EXPECT_EQ(state().money_text, "2147483647");
    int warnings = 0;
    for (auto& e : world->log().entries()) warnings += e.text.find("5000000000") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

}  // namespace
}  // namespace player_tests
