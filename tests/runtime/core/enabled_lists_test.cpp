// The world's lists of enabled components by type: what frame code reads instead of searching the tree.
#include <gtest/gtest.h>

#include "tests/support/world_fixture.hpp"

namespace {

// Empty component types are attached to objects and then enabled, disabled, activated and
// destroyed, while the tests read back the world's per-type lists. An entry joins the end of its
// list when its component becomes enabled on an active object, and leaves when that stops being
// so. The order is therefore that of enabling, not of creation or of the tree. A separate count
// per type records how often components were enabled and does not fall when they are disabled.
struct Walker : rt::Component {};
struct Runner : Walker {};  // a derived type has its own list
// It switches itself off from within its own enabling, so the world has to cope with a list change
// during that call.
struct Disabler : rt::Component {
    void on_enable() override { set_enabled(false); }
};

class EnabledLists : public testing_support::WorldTest {
  protected:
    // Names come back in list order, so comparing them checks both membership and order.
    std::vector<std::string> walkers() {
        std::vector<std::string> names;
        for (Walker* w : world->enabled_components<Walker>()) names.push_back(w->object().name);
        return names;
    }
};

using Strings = std::vector<std::string>;

TEST_F(EnabledLists, FollowEnableDisableActivationAndDestruction) {
    rt::Object& a = world->create_object("A");
    rt::Object& b = world->create_object("B");
    rt::Object& c = world->create_object("C", &b);
    auto& wa = a.add_component<Walker>();
    b.add_component<Walker>();
    c.add_component<Walker>();
    // C now has both types but appears once among the walkers, because a Runner is not listed
    // under its base type.
    c.add_component<Runner>();
    EXPECT_EQ(walkers(), (Strings{"A", "B", "C"}));
    EXPECT_EQ(world->enabled_components<Runner>().size(), 1u);

    wa.set_enabled(false);
    EXPECT_EQ(walkers(), (Strings{"B", "C"}));
    wa.set_enabled(true);
    EXPECT_EQ(walkers(), (Strings{"B", "C", "A"})) << "in the order they were enabled";

    b.set_active(false);  // takes its child along
    EXPECT_EQ(walkers(), (Strings{"A"}));
    EXPECT_TRUE(world->enabled_components<Runner>().empty());
    b.set_active(true);
    // Reactivation enables the parent's components before the child's, and both go behind A, which
    // stayed enabled.
    EXPECT_EQ(walkers(), (Strings{"A", "B", "C"}));

    world->step_frame(1.0 / 60);
    world->destroy(a);
    EXPECT_EQ(walkers(), (Strings{"B", "C"})) << "a destroyed one is gone at once";
    EXPECT_EQ(world->first_enabled<Walker>()->object().name, "B");
    world->destroy(b);
    EXPECT_TRUE(walkers().empty());
    EXPECT_EQ(world->first_enabled<Walker>(), nullptr);
    expect_no_errors();
}

TEST_F(EnabledLists, InactiveObjectsAndSelfDisablingComponentsAreNotListed) {
    rt::Object& hidden = world->create_object("Hidden");
    // The object is made inactive before the component is added, so adding it enables nothing and
    // the count below stays 0.
    hidden.set_active(false);
    hidden.add_component<Walker>();
    world->create_object("Shy").add_component<Disabler>();
    EXPECT_TRUE(walkers().empty());
    EXPECT_TRUE(world->enabled_components<Disabler>().empty());
    EXPECT_EQ(world->enable_count<Walker>(), 0u);
    hidden.set_active(true);
    EXPECT_EQ(walkers(), (Strings{"Hidden"}));
    EXPECT_EQ(world->enable_count<Walker>(), 1u);
}

TEST_F(EnabledLists, ManyTogglesKeepEveryEntryOnceAndInOrder) {
    std::vector<Walker*> all;
    for (int i = 0; i < 50; ++i)
        all.push_back(&world->create_object("W" + std::to_string(i)).add_component<Walker>());
    // Drop most of them (the list compacts on the way), then bring back every third in reverse.
    for (int i = 0; i < 45; ++i) all[static_cast<std::size_t>(i)]->set_enabled(false);
    Strings expected;
    for (int i = 45; i < 50; ++i) expected.push_back("W" + std::to_string(i));
    // The loop visits 44, 41 and so on down to 2, which is 15 walkers. Added to the five that were
    // never disabled, that makes 20 entries.
    for (int i = 44; i >= 0; i -= 3) {
        all[static_cast<std::size_t>(i)]->set_enabled(true);
        expected.push_back("W" + std::to_string(i));
    }
    EXPECT_EQ(walkers(), expected);
    // Thirty of these are already disabled; disabling them again must not disturb the list.
    for (Walker* w : all) w->set_enabled(false);
    EXPECT_TRUE(walkers().empty());
    // Each of the 50 was enabled once when added and 15 were enabled again, 65 in all.
    EXPECT_EQ(world->enable_count<Walker>(), 50u + 15u);
}

}  // namespace
