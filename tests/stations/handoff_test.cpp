// A walker arriving at a station: listed, transformed, replaced by the training model dressed like it, and
// after the training shown again, sent out and paying once on its way.
#include "customers/ust_degistirm2.hpp"
#include "customers/ust_degistirme.hpp"
#include "runtime/physics/collider.hpp"
#include "stations/girl_customer_controller.hpp"
#include "stations/station_record.hpp"
#include "stations/training_models.hpp"
#include "tests/customers/journey_fixture.hpp"

namespace station_tests {
namespace {

class Handoff : public journey_tests::JourneyTest {
  protected:
    StationRecord& record(int k = 0) { return *station("bench", k)->get_component<StationRecord>(); }
    rt::Object& model(int k = 0) { return *TrainingModels::instance->models(family("bench"))[k]; }
    GirlCustomerController& trainer(int k = 0) { return *model(k).get_component<GirlCustomerController>(); }
    // A dressed customer standing on the waiting spot of bench press k.
    ActiveBoyController& walker_on_spot(int k = 0, bool girl = false) {
        const glm::vec3 spot = station("bench", k)->child(0)->position();
        rt::Object& o = world->instantiate(QelTemplate::contract::resources::BoyCustomer, spot);
        auto& walker = *o.get_component<ActiveBoyController>();
        walker.teksefer3 = true;
        cmd("frames 1");  // its first frame; then it is dressed and sent to the spot, as the allocation sends
                          // it
        if (auto* outfit = walker.characterGym->get_component_in_children<UstDegistirme>(true))
            outfit->isGirl = girl;
        o.get_component<rt::NavAgent>()->set_destination(spot);
        return walker;
    }
    bool listed(const ActiveBoyController& w, int k = 0) {
        for (auto& r : record(k).Working)
            if (r.get() == &w.object()) return true;
        return false;
    }
    // Brings the model's training to its end at once.
    void finish_training(int k = 0) {
        cmd("frames 1");  // the model has had its first frame
        trainer(k).isSakatlandimi = false;
        trainer(k).SakatlikDurumu = 2;
        trainer(k).bar()->set_value(1.0f);
    }
};

TEST_F(Handoff, AWalkerOnAFreeSpotIsListedAndReplacedByTheModelASecondLater) {
    for (bool girl : {false, true}) {
        SCOPED_TRACE(girl ? "girl" : "boy");
        play({{"tutorial", 1}, {"alinanBencPressSayisi", 1}, {"AlinanDolapSayisi", 1}});
        auto& w = walker_on_spot(0, girl);
        ASSERT_GE(run_until([&] { return listed(w); }, 3), 0);
        EXPECT_TRUE(w.teksefer4);
        EXPECT_FALSE(w.get_component<rt::CapsuleCollider>()->enabled());
        EXPECT_TRUE(w.object().active_self());
        const double handed = run_until([&] { return !w.object().active_self(); }, 2);
        EXPECT_NEAR(handed, 1.0, 0.05);
        EXPECT_TRUE(model().active_self());
        // Dressed like the customer.
        const auto* outfit = model().get_component_in_children<UstDegistirm2>(true);
        EXPECT_EQ(outfit->isGirl, girl);
        EXPECT_EQ(outfit->GirlHair->active_self(), girl);
        EXPECT_EQ(outfit->BoyHair->active_self(), !girl);
        stop();
    }
}

TEST_F(Handoff, ASecondWalkerWaitsOnTheSpotAndTakesOverWhenTheFirstLeaves) {
    play({{"tutorial", 1}, {"alinanBencPressSayisi", 1}, {"AlinanDolapSayisi", 1}});
    auto& first = walker_on_spot();
    ASSERT_GE(run_until([&] { return !first.object().active_self(); }, 4), 0);
    auto& second = walker_on_spot();
    cmd("run 3");
    EXPECT_TRUE(second.object().active_self());
    EXPECT_FALSE(listed(second));
    finish_training();
    ASSERT_GE(run_until([&] { return !model().active_self(); }, 2), 0);
    EXPECT_TRUE(first.object().active_self());
    EXPECT_TRUE(first.isExit);
    // The next physics step lists the waiting walker.
    ASSERT_GE(run_until([&] { return listed(second); }, 0.1), 0);
    EXPECT_GE(run_until([&] { return model().active_self(); }, 1.5), 0.9);
}

// A released walker's collider comes back while it still stands in its own arrival volume; a leaving walker
// may cross another idle station's. Neither may take the station: nobody would train there, the walker
// would never pay, and the station would be blocked for good.
TEST_F(Handoff, NoStationIsTakenByAWalkerThatIsNotThereToTrain) {
    play({{"tutorial", 1}, {"alinanBencPressSayisi", 2}, {"AlinanDolapSayisi", 1}});
    turnstile().icerdekiMusteriSayisi = 1;
    auto& w = walker_on_spot();
    ASSERT_GE(run_until([&] { return model().active_self(); }, 4), 0);
    finish_training();
    ASSERT_GE(run_until([&] { return !model().active_self(); }, 2), 0);
    w.get_component<rt::NavAgent>()->stop();  // stands in its arrival volume as its collider comes back
    cmd("run 2");
    EXPECT_TRUE(w.get_component<rt::CapsuleCollider>()->enabled());
    EXPECT_TRUE(record(0).Working.empty());
    // Leaving, it is put on the idle bench press 1's spot.
    w.get_component<rt::NavAgent>()->warp(station("bench", 1)->child(0)->position());
    cmd("run 1");
    EXPECT_TRUE(record(1).Working.empty());
    w.get_component<rt::NavAgent>()->resume();
    // It walks out and pays once (and is gone at the exit).
    rt::Ref<rt::Object> leaving(&w.object());
    ASSERT_GE(
        run_until([&] { return !leaving || leaving->get_component<ActiveBoyController>()->has_paid(); }, 40),
        0);
    EXPECT_EQ(turnstile().icerdekiMusteriSayisi, 0);
    EXPECT_EQ(state().cash_desk.payments, 1);
}

// The desk pays per entry: a leaving walker pushed out of it and back in paid twice and was counted out
// twice. It pays once, is counted out once, and the inside count never goes below 0.
TEST_F(Handoff, ALeavingWalkerPaysOnceHoweverOftenItEntersTheDesk) {
    play({{"tutorial", 1}, {"AlinanDolapSayisi", 1}});
    rt::Object& o = world->instantiate(QelTemplate::contract::resources::BoyCustomer, point("Kasa"));
    auto& w = *o.get_component<ActiveBoyController>();
    turnstile().icerdekiMusteriSayisi = 1;
    cmd("frames 1");
    w.drink_served();  // it had its drink, so it pays
    w.GYMexit();
    auto* agent = o.get_component<rt::NavAgent>();
    agent->stop();
    agent->warp(point("Kasa"));
    cmd("run 2");  // its collider comes on inside the desk
    EXPECT_EQ(state().cash_desk.payments, 1);
    EXPECT_EQ(turnstile().icerdekiMusteriSayisi, 0);
    for (int i = 0; i < 3; ++i) {
        agent->warp(point("Drink"));
        cmd("run 0.2");
        agent->warp(point("Kasa"));
        cmd("run 0.2");
    }
    EXPECT_EQ(state().cash_desk.payments, 1);
    EXPECT_EQ(turnstile().icerdekiMusteriSayisi, 0);
}

}  // namespace
}  // namespace station_tests
