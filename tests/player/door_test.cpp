// The two gym doors: customers open both, the player opens the second hall's door only once the hall is
// bought, leaving shuts, and the leaves slide to their ends.
#include "customers/door_controller.hpp"
#include "gym_fixture.hpp"
#include "runtime/physics/collider.hpp"

namespace player_tests {
namespace {

class Doors : public GymTest {
  protected:
    DoorController& door(const std::string& name) {
        return *world->find(name)->get_component<DoorController>();
    }
    // Both leaves within `tolerance` of the door's open or shut positions.
    static void expect_leaves(DoorController& d, bool open, float tolerance) {
        EXPECT_NEAR(d.kapi1->local_position().x,
                    open ? DoorController::kapi1_open : DoorController::kapi1_shut, tolerance);
        EXPECT_NEAR(d.kapi2->local_position().x,
                    open ? DoorController::kapi2_open : DoorController::kapi2_shut, tolerance);
    }
    // A walking body with a tag, parked away from every door.
    rt::Object& body(const std::string& tag) {
        rt::Object& o = world->create_object("Probe");
        o.tag = tag;
        o.add_component<rt::Rigidbody>().is_kinematic = true;
        o.add_component<rt::CapsuleCollider>();
        o.set_position(world->find("ExitReach")->position());
        return o;
    }
    void move_to(rt::Object& o, const std::string& target) {
        o.set_position(world->find(target)->position());
    }
};

TEST_F(Doors, ACustomerOpensTheDoorAndLeavingShutsIt) {
    play({{"tutorial", 1}});
    no_customers();
    cmd("fps 50");
    DoorController& d = door("GYMDOOR");
    expect_leaves(d, false, 1e-4f);  // the scene places the leaves shut
    rt::Object& customer = body("Customer");
    move_to(customer, "GYMDOOR");
    cmd("frames 1");
    EXPECT_TRUE(d.isOpen);
    cmd("run 3");  // staying restarts the opening move every step; it closes in on the open positions
    EXPECT_TRUE(d.isOpen);
    expect_leaves(d, true, 0.01f);

    move_to(customer, "ExitReach");
    cmd("frames 1");
    EXPECT_FALSE(d.isOpen);
    cmd("run 0.72");  // the last move started takes 0.7 s
    expect_leaves(d, false, 1e-4f);
}

TEST_F(Doors, BodiesWithOtherTagsAreIgnored) {
    play({{"tutorial", 1}});
    no_customers();
    rt::Object& crate = body("Untagged");
    move_to(crate, "GYMDOOR");
    cmd("run 1");
    EXPECT_FALSE(door("GYMDOOR").isOpen);
    expect_leaves(door("GYMDOOR"), false, 1e-4f);
}

TEST_F(Doors, ThePlayerOpensTheFirstDoorWhileStandingInIt) {
    play({{"tutorial", 1}});
    no_customers();
    cmd("goto GYMDOOR");
    cmd("run 3");
    EXPECT_TRUE(door("GYMDOOR").isOpen);
    expect_leaves(door("GYMDOOR"), true, 0.01f);
    cmd("goto ExitReach");
    cmd("run 1");
    EXPECT_FALSE(door("GYMDOOR").isOpen);
    expect_leaves(door("GYMDOOR"), false, 1e-4f);
}

TEST_F(Doors, TheSecondHallsDoorStaysShutForThePlayerUntilTheHallIsBought) {
    play({{"tutorial", 1}, {"Salon", 0}});
    cmd("goto GYMDOOR2");
    cmd("run 2");
    EXPECT_FALSE(door("GYMDOOR2").isOpen);
    expect_leaves(door("GYMDOOR2"), false, 1e-4f);
    EXPECT_EQ(state().doors.at("GYMDOOR2").open, false);

    // The flag is read at every step, so buying the hall opens it for the player already standing there.
    cmd("store set Salon 1");
    cmd("run 3");
    EXPECT_TRUE(door("GYMDOOR2").isOpen);
    expect_leaves(door("GYMDOOR2"), true, 0.01f);
}

TEST_F(Doors, AShutDoorStopsThePlayerAndAnOpenOneLetsItThrough) {
    // Walking from the main hall to the first bike zone, behind the second hall's door; enough money for a
    // bike, not for the hall, so walking over the hall's zone on the way buys nothing.
    struct Case {
        int salon;
        bool reaches;
    } cases[] = {{0, false}, {1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "Salon " << c.salon);
        play({{"tutorial", 1}, {"Money", 1000}, {"Salon", c.salon}});
        EXPECT_EQ(cmd("walk Bisiklet 12"), c.reaches ? "ok" : "timeout");
        EXPECT_EQ(world->find_with_tag("Player")->position().x > 12.0f,
                  c.reaches);  // the hall begins at x 12
        stop();
    }
}

TEST_F(Doors, CustomersOpenTheSecondHallsDoorBeforeTheHallIsBought) {
    play({{"tutorial", 1}});
    rt::Object& customer = body("Customer");
    move_to(customer, "GYMDOOR2");
    cmd("run 3");
    EXPECT_TRUE(door("GYMDOOR2").isOpen);
    expect_leaves(door("GYMDOOR2"), true, 0.01f);
}

}  // namespace
}  // namespace player_tests
