// A tween's failing callback or setter is logged with the component that answers for the tween and its
// object: the component it is linked to or whose value it drives, else the one that started it.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "runtime/reflect/registry.hpp"
#include "tween_fixture.hpp"

namespace tween_tests {
namespace {

// Runs `make` from its own update(), once, as game code starts tweens.
class Spinner : public rt::Component {
  public:
    std::function<void(Spinner&)> make;
    void update() override {
        if (auto fn = std::exchange(make, nullptr)) fn(*this);
    }
};

void call_through_null() {
    rt::Ref<rt::Object> gone;
    gone->set_local_position({0, 0, 0});  // throws: call through a null reference
}

struct NamingCase {
    const char* name;
    bool from_update;  // started inside the component's update(), else from outside any callback
    std::function<void(rt::TweenService&, Spinner&, rt::Object& target)> start;
    const char* step;  // as the log line names it
};

void PrintTo(const NamingCase& c, std::ostream* os) {
    *os << c.name;
}

class TweenErrorNames : public TweenTest, public ::testing::WithParamInterface<NamingCase> {};

TEST_P(TweenErrorNames, NameTheComponentTypeAndTheObject) {
    const NamingCase& c = GetParam();
    rt::registry().add<Spinner>("Spinner");
    auto& spinner = world->create_object("Wheel").add_component<Spinner>();
    if (c.from_update)
        spinner.make = [&](Spinner& self) { c.start(tweens, self, obj); };
    else
        c.start(tweens, spinner, obj);
    advance(1.0);
    ASSERT_EQ(world->log().error_count(), 1);
    std::string line;
    for (const auto& e : world->log().entries())
        if (e.level == rt::LogLevel::Error) line = e.text;
    EXPECT_NE(line.find("Spinner on 'Wheel'"), std::string::npos) << line;
    EXPECT_NE(line.find(c.step), std::string::npos) << line;
    EXPECT_NE(line.find("call through a null reference"), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TweenErrorNames,
    ::testing::Values(
        NamingCase{"CompletionOfATweenLinkedToAComponent", false,
                   [](rt::TweenService& t, Spinner& s, rt::Object&) {
                       t.value(nullptr, 0, 1, 0.25, [](float) {}).link(s).on_complete(call_through_null);
                   },
                   "tween completion callback"},
        NamingCase{"CompletionOfAnObjectTweenLinkedToAComponent", false,
                   [](rt::TweenService& t, Spinner& s, rt::Object& target) {
                       t.move_local(target, {1, 0, 0}, 0.25).link(s).on_complete(call_through_null);
                   },
                   "tween completion callback"},
        NamingCase{"SetterOfAValueTheComponentOwns", false,
                   [](rt::TweenService& t, Spinner& s, rt::Object&) {
                       t.to(
                           &s, [] { return 0.0f; }, [](float) { call_through_null(); }, 1.0f, 0.25);
                   },
                   "tween value"},
        NamingCase{"UpdateOfATweenStartedInTheComponentsUpdate", true,
                   [](rt::TweenService& t, Spinner&, rt::Object& target) {
                       t.move_local(target, {1, 0, 0}, 0.25).on_update(call_through_null);
                   },
                   "tween update callback"},
        NamingCase{"CompletionOfATweenStartedInTheComponentsUpdateAndLinkedToAnObject", true,
                   [](rt::TweenService& t, Spinner&, rt::Object& target) {
                       t.value(nullptr, 0, 1, 0.25, [](float) {}).link(target).on_complete(call_through_null);
                   },
                   "tween completion callback"},
        NamingCase{"CallbackInASequenceTheComponentOwns", false,
                   [](rt::TweenService& t, Spinner& s, rt::Object&) {
                       t.sequence(&s).append_interval(0.25).append_callback(call_through_null);
                   },
                   "tween callback"},
        NamingCase{"CompletionOfATweenStartedByAnotherTweensCallback", true,
                   [](rt::TweenService& t, Spinner&, rt::Object& target) {
                       t.move_local(target, {1, 0, 0}, 0.125).on_complete([&t, &target] {
                           t.move_local(target, {2, 0, 0}, 0.125).on_complete(call_through_null);
                       });
                   },
                   "tween completion callback"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenErrorNames, ATweenNoComponentAnswersForNamesItsObject) {
    tweens.move_local(obj, {1, 0, 0}, 0.25).on_complete(call_through_null);  // started by no component
    advance(0.5);
    ASSERT_EQ(world->log().error_count(), 1);
    EXPECT_NE(world->log().entries().back().text.find("'Target'"), std::string::npos)
        << world->log().entries().back().text;
}

}  // namespace
}  // namespace tween_tests
