// The walker and the changing room: walk and idle animation, the collider delay, the bar filling inside the
// room, street clothes to sportswear as boy or girl, and where a dressed customer goes next.
#include <map>
#include <set>

#include "customers/ust_degistirme.hpp"
#include "journey_fixture.hpp"
#include "runtime/anim/animator.hpp"
#include "runtime/fx/mesh_renderer.hpp"
#include "runtime/fx/particle_effect.hpp"
#include "runtime/physics/collider.hpp"
#include "stations/station_record.hpp"

namespace journey_tests {
namespace {

class ChangingRoom : public JourneyTest {
  protected:
    static std::vector<std::string> worn(const ActiveBoyController& w) {
        std::vector<std::string> out;
        for (auto& m : w.characterGym->get_component<rt::SkinnedMeshRenderer>()->materials())
            out.push_back(m->resource);
        return out;
    }
    static UstDegistirme& outfit(const ActiveBoyController& w) {
        return *w.ustdegistirmeComp->get_component<UstDegistirme>();
    }
    static ActiveBoyController& walker_of(const rt::Ref<rt::Object>& o) {
        return *o->get_component<ActiveBoyController>();
    }
    // Admits the head of the line at once; returns it.
    rt::Ref<rt::Object> admit_head() {
        run_until([&] { return !turnstile().Bekleyenler.empty(); }, 10);
        rt::Ref<rt::Object> head = turnstile().Bekleyenler.front();
        set_bar(*head, 1.0f);
        cmd("frames 1");
        return head;
    }
};

TEST_F(ChangingRoom, AWalkerFiresWalkOnceWhenItMovesAndIdleOnceWhenItStands) {
    start({{"tutorial", 1}, {"AlinanDolapSayisi", 0}});
    cmd("frames 1");
    rt::Ref<rt::Object> first = turnstile().Bekleyenler.front();
    auto* anim = first->get_component<rt::Animator>();
    cmd("run 8");  // from the street to queue point 0, then standing
    const auto& fired = anim->fired_triggers();
    EXPECT_EQ(std::count(fired.begin(), fired.end(), "Walk"), 1);
    EXPECT_EQ(std::count(fired.begin(), fired.end(), "Idle"), 1);
    EXPECT_EQ(fired.back(), "Idle");
    EXPECT_EQ(anim->current_state(), "idle");

    // Moving again fires one more "Walk"; reaching its point one more "Idle".
    first->get_component<ActiveBoyController>()->sira1();
    cmd("run 0.5");
    EXPECT_EQ(anim->current_state(), "walk");
    cmd("run 3");
    EXPECT_EQ(std::count(fired.begin(), fired.end(), "Walk"), 2);
    EXPECT_EQ(std::count(fired.begin(), fired.end(), "Idle"), 2);
}

TEST_F(ChangingRoom, TheColliderComesOn1_5SecondsAfterEachActivation) {
    start({{"tutorial", 1}, {"AlinanDolapSayisi", 0}});
    cmd("frames 1");
    rt::Ref<rt::Object> c = turnstile().Bekleyenler.front();
    auto* capsule = c->get_component<rt::CapsuleCollider>();
    const double created = now();
    const double took = run_until([&] { return capsule->enabled(); }, 3);
    EXPECT_NEAR(took + (now() - took - created), 1.5, 0.05);
    // Hidden and shown again (as after training): off, then on 1.5 s later.
    capsule->set_enabled(false);
    c->set_active(false);
    cmd("frames 1");
    c->set_active(true);
    EXPECT_FALSE(capsule->enabled());
    EXPECT_NEAR(run_until([&] { return capsule->enabled(); }, 3), 1.5, 0.05);
}

TEST_F(ChangingRoom, InsideTheRoomTheBarFillsAndTheCustomerDressesAfterAbout2_86Seconds) {
    start({{"tutorial", 1}, {"AlinanDolapSayisi", 2}});
    rt::Ref<rt::Object> c = admit_head();
    ActiveBoyController& w = walker_of(c);
    EXPECT_LT(flat_distance(destination(*c), point("Place0")), 0.05f);
    EXPECT_FALSE(bar_shown(*c));
    ASSERT_GE(run_until([&] { return bar(*c) > 0.0f; }, 20), 0);
    EXPECT_TRUE(bar_shown(*c));
    const std::vector<std::string> street = worn(w);
    const auto* effect = w.tranformParticle->get_component<rt::ParticleEffect>();
    EXPECT_EQ(effect->play_count(), 0);
    // Filling starts at the first physics step inside: one step's worth is already in.
    const double took = run_until([&] { return w.teksefer3; }, 5) + 0.02;
    EXPECT_NEAR(took, 1.0 / 0.35, 0.05);
    EXPECT_EQ(effect->play_count(), 1);
    EXPECT_NE(worn(w), street);
    EXPECT_GE(w.random, 1);
    EXPECT_LE(w.random, 4);

    // Nothing bought: it joins the drink-bar line and walks out of the room, which hides and resets its bar.
    ASSERT_EQ(drink_bar().Drinkers.size(), 1u);
    EXPECT_EQ(drink_bar().Drinkers[0], c);
    EXPECT_LT(flat_distance(destination(*c), point("DrinkPlace0")), 0.05f);
    EXPECT_EQ(bar(*c), 0.0f);
    ASSERT_GE(run_until([&] { return room().Giyinenler.empty() && !bar_shown(*c); }, 5), 0);
    EXPECT_EQ(bar(*c), 0.0f);
}

TEST_F(ChangingRoom, BoysAndGirlsWearTheirStreetClothesThenTheirSportswear) {
    start({{"tutorial", 1}, {"AlinanDolapSayisi", 8}, {"Buyurcu", 1}});
    std::set<bool> kinds;
    for (int n = 0; n < 8; ++n) {
        rt::Ref<rt::Object> c = admit_head();
        ActiveBoyController& w = walker_of(c);
        const UstDegistirme& u = outfit(w);
        kinds.insert(u.isGirl);
        EXPECT_EQ(u.randomSex, u.isGirl ? 1 : 0);
        EXPECT_EQ(u.GirlHair->active_self(), u.isGirl);
        EXPECT_EQ(u.BoyHair->active_self(), !u.isGirl);
        EXPECT_EQ(worn(w), u.isGirl ? u.DisariKiz : u.DisariErkek);
        ASSERT_GE(run_until([&] { return w.teksefer3; }, 20), 0);
        EXPECT_EQ(worn(w), u.isGirl ? u.SporcuKiz : u.SporcuErkek);
        EXPECT_EQ(u.GirlHair->active_self(), u.isGirl) << "the hair stays";
        const auto snapshot = state();  // a loop over a part of a temporary would read it after it is gone
        for (const auto& line : snapshot.customers)
            if (line.id == n + 1) {  // numbered in creation order, admitted in the same order
                EXPECT_EQ(line.girl, u.isGirl);
                EXPECT_EQ(line.dressed, true);
            }
    }
    EXPECT_EQ(kinds.size(), 2u) << "eight draws of a fair coin show both sides with this seed";
}

TEST_F(ChangingRoom, InTheFirstRunTheDressedCustomerWalksToTheFirstBenchPressAndDrawsNothing) {
    start({{"tutorial", 0}, {"AlinanDolapSayisi", 1}});
    cmd("frames 1");
    // The tutorial has had the player buy the first bench press; the first run shows purchases live.
    rt::Object* bench = station("bench", 0);
    bench->set_active(true);
    ASSERT_EQ(BencPressReach::instance.get(), bench->get_component<BencPressReach>());
    turnstile().CreateCustomer();
    rt::Ref<rt::Object> c = admit_head();
    ActiveBoyController& w = walker_of(c);
    ASSERT_GE(run_until([&] { return w.teksefer3; }, 20), 0);
    EXPECT_EQ(w.random, 0);
    EXPECT_LT(flat_distance(destination(*c), bench->child(0)->position()), 0.05f);
    EXPECT_FALSE(bench->get_component<BencPressReach>()->isFull) << "nothing else is done with that station";
    EXPECT_TRUE(drink_bar().Drinkers.empty());
}

TEST_F(ChangingRoom, AFifthCustomerAdmittedWhileFourAreListedStillGetsAPlaceInTheRoom) {
    start({{"tutorial", 1}, {"AlinanDolapSayisi", 2}});
    cmd("frames 1");
    // Four listed who have not walked out yet.
    std::vector<rt::Object*> listed;
    for (int i = 0; i < 4; ++i) {
        rt::Object& stand_in = world->create_object("Listed" + std::to_string(i));
        room().Giyinenler.emplace_back(&stand_in);
    }
    rt::Ref<rt::Object> c = admit_head();
    EXPECT_LT(flat_distance(destination(*c), point("Place0")), 0.05f) << "the rules gave it no destination";
    ActiveBoyController& w = walker_of(c);
    ASSERT_GE(run_until([&] { return w.teksefer3; }, 20), 0) << "it reaches the room and dresses";
}

TEST_F(ChangingRoom, TheBarIsFoundAndResetEvenWhileItsHolderIsHidden) {
    start({{"tutorial", 1}, {"AlinanDolapSayisi", 2}});
    cmd("frames 1");
    rt::Ref<rt::Object> c = turnstile().Bekleyenler.front();
    show_bar(*c, false);
    set_bar(*c, 0.5f);
    EXPECT_EQ(state().customers[0].bar, 0.5);
    walker_of(c).GoToSoyunmaOdasi();
    EXPECT_EQ(bar(*c), 0.0f);
    set_bar(*c, 0.7f);
    walker_of(c).GoToDrink();
    EXPECT_EQ(bar(*c), 0.0f);
}

}  // namespace
}  // namespace journey_tests

namespace journey_tests {
namespace {

// Customers walk: no step longer than their speed allows, and never through a wall.
TEST_F(ChangingRoom, CustomersWalkOnTheFloorAtTheirSpeedAndNeverThroughAWall) {
    start({{"tutorial", 1}, {"AlinanDolapSayisi", 2}, {"alinanBencPressSayisi", 1}});
    cmd("goto Turnstile");
    struct Box {
        glm::vec2 min, max;
    };
    std::vector<Box> walls;
    for (auto& wall : world->find("Walls")->children()) {
        const glm::vec3 p = wall->position(), s = wall->lossy_scale();
        walls.push_back({{p.x - s.x / 2, p.z - s.z / 2}, {p.x + s.x / 2, p.z + s.z / 2}});
    }
    std::map<const ActiveBoyController*, glm::vec3> last;
    const double dt = 1.0 / 60;
    for (int frame = 0; frame < 60 * 40; ++frame) {
        cmd("frames 1");
        for (auto* w : walkers()) {
            const rt::Object& o = w->object();
            if (!o.active_in_hierarchy()) continue;
            const glm::vec3 p = o.position();
            const float speed = o.get_component<rt::NavAgent>()->speed;
            if (auto it = last.find(w); it != last.end()) {
                ASSERT_LE(flat_distance(p, it->second), speed * dt * 1.1f + 1e-4f) << o.name << " jumped";
            }
            last[w] = p;
            for (const Box& b : walls)
                ASSERT_FALSE(p.x > b.min.x && p.x < b.max.x && p.z > b.min.y && p.z < b.max.y)
                    << o.name << " stands in a wall at " << p.x << ", " << p.z;
        }
    }
    EXPECT_GE(walkers().size(), 6u);
}

}  // namespace
}  // namespace journey_tests
