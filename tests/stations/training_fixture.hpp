// The real gym with a bought station whose training model the test starts as the handoff does, and a
// stand-in walker listed at the station, so that the model's whole run can be followed.
#pragma once

#include <string>

#include "customers/active_boy_controller.hpp"
#include "frame/contract.hpp"
#include "runtime/anim/anim_service.hpp"
#include "runtime/core/world.hpp"
#include "runtime/ui/progress_bar.hpp"
#include "runtime/ui/rect_transform.hpp"
#include "runtime/ui/ui_service.hpp"
#include "stations/girl_customer_controller.hpp"
#include "stations/station_record.hpp"
#include "stations/training_models.hpp"
#include "tests/player/gym_fixture.hpp"

namespace station_tests {

using player_tests::Stored;

class TrainingTest : public player_tests::GymTest {
  protected:
    rt::Object& model_object(std::string_view family_key, int k) {
        return *TrainingModels::instance->models(family(family_key))[k];
    }
    GirlCustomerController& model(std::string_view family_key = "bench", int k = 0) {
        return *model_object(family_key, k).get_component<GirlCustomerController>();
    }
    float bar(std::string_view family_key = "bench", int k = 0) {
        return model(family_key, k).bar()->value();
    }
    StationRecord& record(std::string_view family_key = "bench", int k = 0) {
        return *station(family_key, k)->get_component<StationRecord>();
    }
    // A customer as the handoff leaves it: listed in Working and hidden.
    rt::Object& hidden_walker(std::string_view family_key = "bench", int k = 0) {
        rt::Object& walker = world->instantiate(QelTemplate::contract::resources::BoyCustomer,
                                                station(family_key, k)->position(), glm::quat(1, 0, 0, 0));
        record(family_key, k).Working.emplace_back(&walker);
        walker.set_active(false);
        return walker;
    }
    // What the handoff does to the model: shows it, then starts its run.
    void start_model(std::string_view family_key = "bench", int k = 0) {
        model_object(family_key, k).set_active(true);
        model(family_key, k).RandomSakatlikNo();
    }
    // Runs frames until `done` or `seconds` pass; returns the seconds it took.
    template <class F>
    double run_until(F done, double seconds) {
        const double t0 = world->time().scene_time();
        for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) cmd("frames 1");
        return world->time().scene_time() - t0;
    }
    // Taps the help button where it is drawn, through hit testing.
    void tap_help() {
        auto* button = world->find("HadiHadiButton");
        ASSERT_NE(button, nullptr) << "the help button is not shown";
        const glm::vec2 c = button->get_component<rt::RectTransform>()->screen_rect().center();
        rt::Object* hit = world->service<rt::UiService>().hit_test(c);
        EXPECT_EQ(hit, button) << "a tap at (" << c.x << ", " << c.y << ") reaches "
                               << (hit ? hit->name : std::string("nothing"));
        cmd("tap " + std::to_string(c.x) + " " + std::to_string(c.y));
    }
};

}  // namespace station_tests
