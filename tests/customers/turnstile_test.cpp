// The turnstile: customers appear every 4.5 s while at most two wait, queue at the three points, and are
// admitted when the head's bar is full; the bar fills only while the gym has room, three per locker.
#include "journey_fixture.hpp"
#include "runtime/anim/animator.hpp"

namespace journey_tests {
namespace {

class Turnstile : public JourneyTest {
  protected:
    std::size_t waiting() { return turnstile().Bekleyenler.size(); }
    bool sign_text_shown() { return shown(turnstile().kapasitedolutext.get()); }
};

TEST_F(Turnstile, OneCustomerEvery4_5SecondsUntilThreeWaitEachAtItsQueuePoint) {
    start({{"tutorial", 1}, {"AlinanDolapSayisi", 0}});
    cmd("frames 1");
    EXPECT_EQ(waiting(), 1u);  // at once when the routine starts

    struct Step {
        double at;
        std::size_t waiting;
    };
    for (const Step s :
         {Step{4.4, 1}, Step{4.6, 2}, Step{8.9, 2}, Step{9.1, 3}, Step{13.6, 3}, Step{18.1, 3}}) {
        run_until([&] { return now() >= s.at; }, 30);
        EXPECT_EQ(waiting(), s.waiting) << "at " << s.at << " s";
    }
    // Nobody is admitted with no locker, and each stands at the point that matched the line's length.
    ASSERT_EQ(waiting(), 3u);
    for (int i = 0; i < 3; ++i) {
        const rt::Object& c = *turnstile().Bekleyenler[i];
        const glm::vec3 queue_point = point("Queue" + std::to_string(i));
        EXPECT_LT(flat_distance(destination(c), queue_point), 0.05f) << "customer " << i;
        EXPECT_LT(flat_distance(c.position(), queue_point), 0.3f) << "customer " << i;
        EXPECT_TRUE(bar_shown(c)) << "the admission bar shows while waiting";
    }
    EXPECT_EQ(walkers().size(), 3u);
    EXPECT_EQ(state().turnstile.inside, 0);
}

TEST_F(Turnstile, AdmissionTakesTheHeadAndMovesTheLineUpOnePlace) {
    start({{"tutorial", 1}, {"AlinanDolapSayisi", 2}});
    run_until([&] { return waiting() == 3; }, 20);
    ASSERT_EQ(waiting(), 3u);
    rt::Ref<rt::Object> head = turnstile().Bekleyenler[0];
    rt::Ref<rt::Object> second = turnstile().Bekleyenler[1];
    rt::Ref<rt::Object> third = turnstile().Bekleyenler[2];
    set_bar(*head, 1.0f);
    cmd("frames 1");
    ASSERT_EQ(waiting(), 2u);
    EXPECT_EQ(turnstile().icerdekiMusteriSayisi, 1);
    EXPECT_LT(flat_distance(destination(*second), point("Queue0")), 0.05f);
    EXPECT_LT(flat_distance(destination(*third), point("Queue1")), 0.05f);
    EXPECT_LT(flat_distance(destination(*head), point("Place0")), 0.05f);
    EXPECT_EQ(bar(*head), 0.0f);
    EXPECT_FALSE(bar_shown(*head));
    ASSERT_EQ(room().Giyinenler.size(), 1u);
    EXPECT_EQ(room().Giyinenler[0], head);

    // From a line of two the second moves to the head; from a line of one nobody moves.
    set_bar(*second, 1.0f);
    cmd("frames 1");
    EXPECT_LT(flat_distance(destination(*third), point("Queue0")), 0.05f);
    EXPECT_LT(flat_distance(destination(*second), point("Place1")), 0.05f);
    const glm::vec3 before = destination(*third);
    set_bar(*third, 1.0f);
    cmd("frames 1");
    EXPECT_EQ(waiting(), 0u);
    EXPECT_LT(flat_distance(destination(*third), point("Place2")), 0.05f);
    EXPECT_NE(destination(*third), before);
    EXPECT_EQ(turnstile().icerdekiMusteriSayisi, 3);
}

TEST_F(Turnstile, BarFillingTimesForThePlayerTheGreeterAndBoth) {
    struct Case {
        const char* who;
        bool player, greeter;
        int fps;
        double seconds;
    };
    // The player fills per physics step and the greeter per frame, so the frame rate changes neither.
    for (const Case c :
         {Case{"player", true, false, 60, 2.5}, Case{"greeter", false, true, 60, 5.0},
          Case{"both", true, true, 60, 1.0 / 0.6}, Case{"player at 20 fps", true, false, 20, 2.5},
          Case{"greeter at 20 fps", false, true, 20, 5.0},
          Case{"both at 50 fps", true, true, 50, 1.0 / 0.6}}) {
        SCOPED_TRACE(c.who);
        start({{"tutorial", 1}, {"AlinanDolapSayisi", 2}, {"Buyurcu", c.greeter ? 1 : 0}});
        cmd("fps " + std::to_string(c.fps));
        if (c.player) cmd("goto Turnstile");
        cmd("frames 2");
        ASSERT_GE(waiting(), 1u);
        rt::Ref<rt::Object> head = turnstile().Bekleyenler[0];
        set_bar(*head, 0.0f);
        const double took = run_until([&] { return turnstile().icerdekiMusteriSayisi == 1; }, 10);
        // One frame passes between the full bar and the admission step that sees it, and float sums may need
        // one step more to reach exactly 1.
        EXPECT_NEAR(took, c.seconds, 2.0 / c.fps + 0.02);
        stop();
    }
}

TEST_F(Turnstile, NoLockerMeansNobodyIsAdmittedAndTheSignShowsEveryTwoSeconds) {
    start({{"tutorial", 1}, {"AlinanDolapSayisi", 0}});
    cmd("frames 2");
    cmd("goto Turnstile");
    std::vector<double> shown_at;
    bool was_shown = false;
    const double from = now();
    while (now() - from < 6.5) {
        cmd("frames 1");
        const bool is = sign_text_shown();
        EXPECT_EQ(is, turnstile().teksefer2);
        if (is && !was_shown) shown_at.push_back(now());
        was_shown = is;
    }
    ASSERT_EQ(shown_at.size(), 4u);
    for (std::size_t i = 1; i < shown_at.size(); ++i) EXPECT_NEAR(shown_at[i] - shown_at[i - 1], 2.0, 0.05);
    EXPECT_EQ(turnstile().icerdekiMusteriSayisi, 0);
    EXPECT_EQ(bar(*turnstile().Bekleyenler[0]), 0.0f);
    auto* sign = turnstile().kapasitedoluanim->get_component<rt::Animator>();
    EXPECT_GE(std::count(sign->fired_triggers().begin(), sign->fired_triggers().end(), "kapasitedolu"), 4);

    // Leaving the zone: the sign clears at its time and is not fired again.
    cmd("goto ExitReach");
    cmd("run 2.5");
    EXPECT_FALSE(sign_text_shown());
    EXPECT_FALSE(turnstile().teksefer2);
}

TEST_F(Turnstile, AnEmptyLineShowsNoSignEvenWhenTheGymIsFull) {
    start({{"tutorial", 1}, {"AlinanDolapSayisi", 0}});
    cmd("frames 1");
    no_customers();
    cmd("goto Turnstile");
    cmd("run 3");
    EXPECT_FALSE(sign_text_shown());
    EXPECT_FALSE(turnstile().teksefer2);
}

TEST_F(Turnstile, TwoLockersAdmitSixAndTheSeventhWaitsUntilOneHasPaid) {
    // The player and the greeter each fill the bar; each must stop at the capacity border on its own.
    struct Case {
        const char* who;
        bool player, greeter;
    };
    for (const Case c : {Case{"player", true, false}, Case{"greeter alone", false, true}}) {
        SCOPED_TRACE(c.who);
        // Every station bought, so that every admitted customer finds one and stays inside.
        start({{"tutorial", 1},
               {"AlinanDolapSayisi", 2},
               {"alinanKosuBandiSayisi", 8},
               {"alinanBisikletSayisi", 8},
               {"alinanBencPressSayisi", 6},
               {"alinanDumbellSayisi", 6},
               {"Salon", 1},
               {"Buyurcu", c.greeter ? 1 : 0}});
        if (c.player) cmd("goto Turnstile");
        ASSERT_GE(run_until([&] { return turnstile().icerdekiMusteriSayisi == 6; }, 90), 0);
        cmd("run 8");
        EXPECT_EQ(turnstile().icerdekiMusteriSayisi, 6);
        ASSERT_GE(waiting(), 1u);
        rt::Object& seventh = *turnstile().Bekleyenler[0];
        EXPECT_LT(bar(seventh), 1.0f);

        // One customer inside leaves: it pays once at the desk on its way out, and its place is free again.
        ActiveBoyController* leaver = nullptr;
        for (auto* w : walkers())
            if (w->teksefer3) leaver = w;
        ASSERT_NE(leaver, nullptr);
        rt::Ref<rt::Object> gone = &leaver->object();
        leaver->drink_served();  // it had a drink, so it pays
        leaver->GYMexit();
        ASSERT_GT(run_until([&] { return turnstile().icerdekiMusteriSayisi == 5; }, 30), 0);
        EXPECT_EQ(state().cash_desk.payments, 1);
        // The greeter alone takes 5 s from an empty bar.
        ASSERT_GT(run_until([&] { return turnstile().icerdekiMusteriSayisi == 6; }, 7), 0)
            << "the seventh comes in";
        ASSERT_GE(run_until([&] { return !gone; }, 15), 0) << "removed at the exit";
        EXPECT_EQ(state().cash_desk.payments, 1);
        stop();
    }
}

}  // namespace
}  // namespace journey_tests
