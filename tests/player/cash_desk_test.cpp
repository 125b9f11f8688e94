// The cash desk: payments pile up as stacks, and the avatar standing at the desk collects the pile with a
// burst of bills flying to it.
#include <set>

#include "gym_fixture.hpp"
#include "player/biriken_para_script.hpp"

namespace player_tests {
namespace {

class CashDesk : public GymTest {
  protected:
    birikenParaScript& desk() { return *birikenParaScript::instance; }
    std::vector<bool> stacks() {
        std::vector<bool> out;
        for (auto& s : desk().paralar) out.push_back(shown(s.get()));
        return out;
    }
    // Counts the bills that exist at some frame over `seconds`.
    std::size_t bills_over(double seconds) {
        std::set<std::uint64_t> seen;
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            cmd("frames 1");
            for (rt::Object* o : world->find_all("MiniMoney")) seen.insert(o->serial());
        }
        return seen.size();
    }
};

TEST_F(CashDesk, EachPaymentShowsOneMoreStackUpToFive) {
    play({{"tutorial", 1}});
    const std::vector<std::vector<bool>> after = {
        {true, false, false, false, false}, {true, true, false, false, false},
        {true, true, true, false, false},   {true, true, true, true, false},
        {true, true, true, true, true},     {true, true, true, true, true},
        {true, true, true, true, true},
    };
    for (std::size_t i = 0; i < after.size(); ++i) {
        desk().paraEkle();
        EXPECT_EQ(desk().parasayisi, static_cast<int>(i + 1));
        EXPECT_EQ(stacks(), after[i]) << i + 1 << " payments";
    }
    cmd("run 1");  // the avatar is away from the desk: the pile waits
    EXPECT_EQ(state().cash_desk.payments, 7);
    EXPECT_EQ(state().cash_desk.stacks, 5);
}

TEST_F(CashDesk, CollectingSevenPaymentsAdds700AndSendsTwelveBills) {
    play({{"tutorial", 1}, {"Money", 50}});
    for (int i = 0; i < 7; ++i) desk().paraEkle();
    cmd("goto Kasa");
    cmd("frames 3");
    EXPECT_EQ(money(), 750);
    EXPECT_EQ(state().cash_desk.payments, 0);
    EXPECT_EQ(state().cash_desk.stacks, 0);
    // One bill every 0.15 s, twelve in all, each gone on arrival.
    EXPECT_EQ(bills_over(3), 12u);
    EXPECT_TRUE(world->find_all("MiniMoney").empty());
    EXPECT_EQ(desk().paraGondermeSayaci, 0);
}

TEST_F(CashDesk, StandingAtTheDeskCollectsEachPaymentOnTheNextStep) {
    play({{"tutorial", 1}, {"Money", 0}});
    cmd("fps 50");  // one physics step a frame
    cmd("goto Kasa");
    cmd("frames 5");
    EXPECT_EQ(money(), 0);  // nothing waits: no collection, no bills
    EXPECT_TRUE(world->find_all("MiniMoney").empty());
    for (int paid = 1; paid <= 3; ++paid) {
        desk().paraEkle();
        cmd("frames 1");
        EXPECT_EQ(money(), 100 * paid);
        EXPECT_EQ(desk().parasayisi, 0);
    }
}

// Money paid and not yet collected is the player's: it is still on the desk after a restart, and after the
// game was killed, since every change of the pile is saved at once.
TEST_F(CashDesk, PaymentsWaitingOnTheDeskOutliveARestartAndAreCollectedOnce) {
    play({{"tutorial", 1}, {"Money", 0}});
    for (int i = 0; i < 3; ++i) desk().paraEkle();
    EXPECT_EQ(store().get_int("BirikenPara"), 3);
    cmd("restart");
    cmd("run 0.5");
    EXPECT_EQ(state().cash_desk.payments, 3);
    EXPECT_EQ(state().cash_desk.stacks, 3);
    cmd("press StartButton");
    cmd("run 1");
    cmd("walk Kasa");
    cmd("frames 3");
    EXPECT_EQ(money(), 300);
    EXPECT_EQ(store().get_int("BirikenPara"), 0);
    cmd("restart");
    cmd("run 0.5");
    EXPECT_EQ(state().cash_desk.payments, 0);
    EXPECT_EQ(state().cash_desk.stacks, 0);
    EXPECT_EQ(money(), 300);
}

TEST_F(CashDesk, AKilledGameFindsThePileInItsStoreFile) {
    play({{"tutorial", 1}, {"Money", 0}});
    for (int i = 0; i < 7; ++i) desk().paraEkle();
    // A new process on the same file, as after a kill: nothing but the file carries over.
    automation.reset();
    world.reset();
    std::string error;
    world = gymfloor::start_game(options, error);
    ASSERT_TRUE(world) << error;
    automation = std::make_unique<gymfloor::Automation>(*world, options);
    cmd("run 0.5");
    EXPECT_EQ(state().cash_desk.payments, 7);
    EXPECT_EQ(state().cash_desk.stacks, 5);
}

}  // namespace
}  // namespace player_tests
