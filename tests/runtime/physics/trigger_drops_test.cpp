// Pairs that end because a side stops taking part: dropped without a leave; and faults inside callbacks.
#include <stdexcept>

#include <ostream>

#include <gtest/gtest.h>

#include "physics_fixture.hpp"

namespace physics_tests {
namespace {

// Checks that a trigger pair ends silently when one side is disabled, deactivated or destroyed: no
// exit is reported, and a side that comes back enters anew. The parameterised half makes the
// change between steps, looks up the affected object by name, and expects the pair to be gone
// before the next step. The other half makes most of its changes from inside a listener, while a
// step is still handing out reports, and checks who is still told. The last test throws from a
// callback and expects an error in the world's log while the other listeners carry on.
struct DropCase {
    // Also used as the suffix of the GoogleTest name, so it must be unique among the rows and hold
    // only letters, digits or underscores.
    const char* name;
    // Test output names the case, not the bytes of the row.
    friend void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }
    const char* side;  // "Zone" or "Walker"
    std::function<void(rt::World&, rt::Object&)> drop;
    std::function<void(rt::World&, rt::Object&)> restore;  // null: cannot come back
};

class DroppedPairs : public PhysicsTest, public ::testing::WithParamInterface<DropCase> {
  protected:
    // The lookup has to find inactive objects too, because restore asks for its side again after
    // drop may have deactivated it. An object that is gone makes at(0) throw instead of yielding a
    // bad reference.
    rt::Object& side(const char* name) { return *world->find_all(name, true).at(0); }
};

TEST_P(DroppedPairs, EndWithoutALeaveAndReEnterWhenBack) {
    const DropCase& c = GetParam();
    rt::Object& holder = object("Holder", {0, 0}, false);  // a parent, for the parent case
    // Both sides hang under one holder, so deactivating the parent takes the zone and the walker
    // out together, although the row names just the walker.
    box("Zone", {0, 0}, {2, 2}, true).object().set_parent(&holder);
    body("Walker", {0, 0}, true).object().set_parent(&holder);
    step(2);
    EXPECT_EQ(take(),
              (Strings{"Zone:enter:Walker", "Walker:enter:Zone", "Zone:stay:Walker", "Walker:stay:Zone"}));

    c.drop(*world, side(c.side));
    EXPECT_EQ(physics().overlap_count(), 0u) << "dropped at once, not at the next step";
    // Several steps are run so that a leave that came late would be caught as well.
    step(3);
    EXPECT_TRUE(take().empty()) << "no leave, no stay, no enter";

    // A row built with nullptr holds an empty function, which tests false; for destroyed sides the
    // test ends here.
    if (!c.restore) return;
    c.restore(*world, side(c.side));
    step();
    EXPECT_EQ(take(), (Strings{"Zone:enter:Walker", "Walker:enter:Zone"}));
    expect_no_errors();
}

// The object must have a collider, since the pointer is dereferenced unchecked. Asking for the
// base type finds it whatever its shape.
rt::Collider& collider_of(rt::Object& o) {
    return *o.get_component<rt::Collider>();
}

INSTANTIATE_TEST_SUITE_P(
    Drops, DroppedPairs,
    ::testing::Values(
        DropCase{"DisableVolumeCollider", "Zone",
                 [](rt::World&, rt::Object& o) { collider_of(o).set_enabled(false); },
                 [](rt::World&, rt::Object& o) { collider_of(o).set_enabled(true); }},
        DropCase{"DisableBodyCollider", "Walker",
                 [](rt::World&, rt::Object& o) { collider_of(o).set_enabled(false); },
                 [](rt::World&, rt::Object& o) { collider_of(o).set_enabled(true); }},
        DropCase{"DeactivateVolume", "Zone", [](rt::World&, rt::Object& o) { o.set_active(false); },
                 [](rt::World&, rt::Object& o) { o.set_active(true); }},
        DropCase{"DeactivateBody", "Walker", [](rt::World&, rt::Object& o) { o.set_active(false); },
                 [](rt::World&, rt::Object& o) { o.set_active(true); }},
        DropCase{"DeactivateParent", "Walker",
                 [](rt::World&, rt::Object& o) { o.parent()->set_active(false); },
                 [](rt::World&, rt::Object& o) { o.parent()->set_active(true); }},
        DropCase{"DestroyVolume", "Zone", [](rt::World& w, rt::Object& o) { w.destroy(o); }, nullptr},
        DropCase{"DestroyBody", "Walker", [](rt::World& w, rt::Object& o) { w.destroy(o); }, nullptr},
        DropCase{"DestroyBodyCollider", "Walker",
                 [](rt::World& w, rt::Object& o) { w.destroy(collider_of(o)); }, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

class DropsDuringAStep : public PhysicsTest {};

TEST_F(DropsDuringAStep, ABodyDestroyedByTheFirstListenerHearsNothingMore) {
    auto& zone = box("Zone", {0, 0}, {2, 2}, true);
    auto& walker = body("Walker", {0, 0}, true);
    body("Other", {0.3f, 0}, true);
    // The destruction happens between the two halves of the walker's pair: the zone has been told,
    // the walker has not, and its line is therefore missing below. The pair with Other is
    // untouched and reports both sides.
    zone.object().get_component<TriggerLog>()->also = [&](const std::string&, rt::Collider& other) {
        if (other.object().name == "Walker") world->destroy(walker.object());
    };
    step();
    EXPECT_EQ(take(), (Strings{"Zone:enter:Walker", "Zone:enter:Other", "Other:enter:Zone"}));
    step();
    EXPECT_EQ(take(), (Strings{"Zone:stay:Other", "Other:stay:Zone"}));
    expect_no_errors();
}

// The other side of a later pair is what was destroyed: the side still in play is not told of it either.
TEST_F(DropsDuringAStep, AVolumeIsNotToldOfABodyDestroyedByAnEarlierReport) {
    auto& zone = box("Zone", {0, 0}, {2, 2}, true);
    body("Walker", {0, 0}, true);
    // A Ref rather than a plain reference, because the listener runs again on the zone's stay with
    // Walker in the second step, when Other is already destroyed; the Ref then tests false and
    // nothing is destroyed twice.
    const rt::Ref<rt::Object> other(&body("Other", {0.3f, 0}, true).object());
    zone.object().get_component<TriggerLog>()->also = [&](const std::string&, rt::Collider& with) {
        if (with.object().name == "Walker" && other) world->destroy(*other);
    };
    step();
    EXPECT_EQ(take(), (Strings{"Zone:enter:Walker", "Walker:enter:Zone"}));
    step();
    EXPECT_EQ(take(), (Strings{"Zone:stay:Walker", "Walker:stay:Zone"}));
    expect_no_errors();
}

TEST_F(DropsDuringAStep, AVolumeDisabledByTheBodysListenerStopsReportingAtOnce) {
    auto& zone = box("Zone", {0, 0}, {2, 2}, true);
    auto& first = body("First", {0, 0}, true);
    body("Second", {0.3f, 0}, true);
    // By the time First hears, the zone has already reported, so this pair is complete. The pair
    // with Second comes later in the same step and is dropped whole.
    first.object().get_component<TriggerLog>()->also = [&](const std::string&, rt::Collider&) {
        zone.set_enabled(false);
    };
    step();
    EXPECT_EQ(take(), (Strings{"Zone:enter:First", "First:enter:Zone"}));
    step();
    EXPECT_TRUE(take().empty());
}

// The pair is dropped between two listeners on one object: the one still to be told hears nothing.
TEST_F(DropsDuringAStep, AVolumeDroppedByTheFirstListenerIsNotToldToTheSecond) {
    auto& zone = box("Zone", {0, 0}, {2, 2}, true);
    auto& walker = body("Walker", {0, 0}, true);
    walker.object().get_component<TriggerLog>()->also = [&](const std::string&, rt::Collider&) {
        zone.set_enabled(false);
    };
    Strings second;
    // Added after the log that body() gave the walker, so it is next in line when that first log
    // disables the zone. It writes to its own list, which tells the two listeners apart.
    walker.object().add_component<TriggerLog>(second);
    step();
    EXPECT_EQ(take(), (Strings{"Zone:enter:Walker", "Walker:enter:Zone"}));
    EXPECT_TRUE(second.empty()) << "told of a pair that its neighbour had dropped";
    step();
    EXPECT_TRUE(take().empty());
    EXPECT_TRUE(second.empty());
    expect_no_errors();
}

TEST_F(DropsDuringAStep, ADestroyedListenerIsSkippedAndTheRestHear) {
    box("Zone", {0, 0}, {2, 2}, true);
    auto& walker = body("Walker", {0, 0}, true);
    Strings second;
    walker.object().add_component<TriggerLog>(second);
    // This removes the log that writes to the journal, the first one on the walker. The walker's
    // side then shows up in `second` alone, while the zone's line still reaches the journal.
    world->destroy(*walker.object().get_component<TriggerLog>());
    step();
    EXPECT_EQ(take(), Strings{"Zone:enter:Walker"});
    EXPECT_EQ(second, Strings{"Walker:enter:Zone"});
}

// Throws from its enter callback.
class Faulty : public rt::Component {
  public:
    void on_trigger_enter(rt::Collider&) override { throw std::runtime_error("broken handler"); }
};

TEST_F(DropsDuringAStep, AFaultInOneCallbackIsLoggedAndTheOthersStillRun) {
    box("Zone", {0, 0}, {2, 2}, true);
    auto& walker = body("Walker", {0, 0}, true);
    rt::Object& bystander = object("Bystander", {0.3f, 0});
    bystander.add_component<rt::SphereCollider>();
    // Kinematic, so the overlapping walker does not push it out of place; a dynamic body would be
    // moved by the contact.
    bystander.add_component<rt::Rigidbody>().is_kinematic = true;
    walker.object().add_component<Faulty>();
    Strings after;
    walker.object().add_component<TriggerLog>(after);  // after the faulty one on the same object
    step();
    EXPECT_EQ(take(), (Strings{"Zone:enter:Walker", "Walker:enter:Zone", "Zone:enter:Bystander",
                               "Bystander:enter:Zone"}));
    // The fault is contained per listener: the log placed behind the throwing component on the
    // same object still hears the enter, and so does the pair that follows.
    EXPECT_EQ(after, Strings{"Walker:enter:Zone"});
    int errors = 0;
    for (auto& e : world->log().entries())
        if (e.level == rt::LogLevel::Error) {
            ++errors;
            // The entry has to let a reader find the culprit: the object's name in quotes, the
            // callback, and the text of the exception.
            EXPECT_NE(e.text.find("'Walker'"), std::string::npos) << e.text;
            EXPECT_NE(e.text.find("on_trigger_enter"), std::string::npos) << e.text;
            EXPECT_NE(e.text.find("broken handler"), std::string::npos) << e.text;
        }
    // Just one, as the handler throws on enter and the walker has entered once so far.
    EXPECT_EQ(errors, 1);
    step();
    EXPECT_EQ(take(),
              (Strings{"Zone:stay:Walker", "Walker:stay:Zone", "Zone:stay:Bystander", "Bystander:stay:Zone"}))
        << "the pair goes on after the fault";
}

}  // namespace
}  // namespace physics_tests
