// An object's watcher hears of every change that may move the object or take it out of play, inside a frame
// and out of one, and hears it before the callbacks the change sends (a service asked for its state from an
// on_disable must already know).
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/world_fixture.hpp"

namespace {

using Names = std::vector<std::string>;

class Journal : public rt::ObjectWatcher {
  public:
    void object_changed(rt::Object& object) override { heard.push_back(object.name); }
    Names heard;
};

// Writes what the watcher had heard by the time its on_disable ran.
class HeardOnDisable : public rt::Component {
  public:
    HeardOnDisable(const Journal& journal, Names& seen) : journal_(journal), seen_(seen) {}
    void on_disable() override { seen_ = journal_.heard; }

  private:
    const Journal& journal_;
    Names& seen_;
};

class ObjectWatchers : public testing_support::WorldTest {
  protected:
    // Parent P with child C, both watched; O stands apart, unwatched, as a parent to move C under.
    struct Tree {
        rt::Object* p;
        rt::Object* c;
        rt::Object* o;
        rt::Component* on_c;
    };
    Tree tree(Journal& journal) {
        rt::Object& p = world->create_object("P");
        rt::Object& c = world->create_object("C", &p);
        rt::Object& o = world->create_object("O");
        auto& component = c.add_component<rt::Component>();
        p.set_watcher(&journal);
        c.set_watcher(&journal);
        return {&p, &c, &o, &component};
    }
};

TEST_F(ObjectWatchers, EachChangeThatMovesOrRemovesAnObjectReachesItsWatcher) {
    struct Case {
        const char* what;
        std::function<void(Tree&)> change;
        Names heard;  // in order, duplicates included
    };
    const Case cases[] = {
        {"child moved",
         [](Tree& t) {
             t.c->set_local_position({1, 0, 0});
         },
         {"C"}},
        {"child turned in world space",
         [](Tree& t) {
             t.c->set_rotation(rt::quat_from_euler({0, 90, 0}));
         },
         {"C"}},
        {"parent moved",
         [](Tree& t) {
             t.p->set_position({0, 0, 2});
         },
         {"P", "C"}},
        {"parent scaled",
         [](Tree& t) {
             t.p->set_local_scale({2, 2, 2});
         },
         {"P", "C"}},
        {"child moved under another parent", [](Tree& t) { t.c->set_parent(t.o); }, {"C"}},
        {"parent deactivated", [](Tree& t) { t.p->set_active(false); }, {"P", "C"}},
        {"child deactivated", [](Tree& t) { t.c->set_active(false); }, {"C"}},
        {"component disabled", [](Tree& t) { t.on_c->set_enabled(false); }, {"C"}},
        {"component destroyed", [](Tree& t) { t.c->remove_component(*t.on_c); }, {"C"}},
        {"parent destroyed", [](Tree& t) { t.p->world().destroy(*t.p); }, {"P", "C"}},
        {"an unwatched object moved",
         [](Tree& t) {
             t.o->set_local_position({5, 0, 0});
         },
         {}},
        {"child renamed and tagged",
         [](Tree& t) {
             t.c->name = "C";
             t.c->tag = "Player";
         },
         {}},
    };
    for (const auto& k : cases) {
        Journal journal;
        Tree t = tree(journal);
        const rt::Ref<rt::Object> kept(t.p);  // reads as null once destroyed
        k.change(t);
        EXPECT_EQ(journal.heard, k.heard) << k.what << ", outside a frame";
        if (kept) {
            t.p->set_watcher(nullptr);
            t.c->set_watcher(nullptr);
            world->destroy(*t.p);
            world->destroy(*t.o);
        }
    }
    // Inside a frame, where destruction waits for the frame's end: the watcher hears at the moment it is
    // asked.
    std::function<void()> in_frame;
    world->add_system(rt::Phase::PostUpdate, 0, [&](double) {
        if (in_frame) std::exchange(in_frame, nullptr)();
    });
    for (const auto& k : cases) {
        Journal journal;
        Tree t = tree(journal);
        const rt::Ref<rt::Object> kept(t.p);
        Names heard_in_frame;
        in_frame = [&] {
            k.change(t);
            heard_in_frame = journal.heard;
        };
        world->step_frame(1.0 / 60.0);
        EXPECT_EQ(heard_in_frame, k.heard) << k.what << ", inside a frame";
        if (kept) {
            t.p->set_watcher(nullptr);
            t.c->set_watcher(nullptr);
            world->destroy(*t.p);
        }
        world->destroy(*t.o);
    }
}

TEST_F(ObjectWatchers, TheWatcherHearsBeforeTheDisableCallbacks) {
    struct Case {
        const char* what;
        std::function<void(rt::Object& parent, rt::Component& listener)> change;
    };
    const Case cases[] = {
        {"parent deactivated", [](rt::Object& p, rt::Component&) { p.set_active(false); }},
        {"listener disabled", [](rt::Object&, rt::Component& l) { l.set_enabled(false); }},
        {"parent destroyed", [](rt::Object& p, rt::Component&) { p.world().destroy(p); }},
    };
    for (const auto& k : cases) {
        Journal journal;
        Names seen;
        rt::Object& p = world->create_object("P");
        rt::Object& c = world->create_object("C", &p);
        c.set_watcher(&journal);
        auto& listener = c.add_component<HeardOnDisable>(journal, seen);
        const rt::Ref<rt::Object> kept(&p);
        k.change(p, listener);
        EXPECT_EQ(seen, Names{"C"}) << k.what;
        if (kept) {
            c.set_watcher(nullptr);
            world->destroy(p);
        }
    }
}

}  // namespace
