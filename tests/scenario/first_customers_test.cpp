// Two minutes of a small gym (two lockers, two treadmills, one bench press) with the avatar standing at the
// turnstile: customers come, queue, are let in up to the six the lockers allow, change, and reach a
// station's waiting spot or the drink-bar line. Checked on the state line, every half second.
#include <algorithm>
#include <map>
#include <set>

#include "tests/player/gym_fixture.hpp"

namespace scenario_tests {
namespace {

using gymfloor::Line;

class FirstCustomers : public player_tests::GymTest {};

float flat(glm::vec3 a, glm::vec3 b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

TEST_F(FirstCustomers, TwoMinutesAtTheTurnstileFillTheGymAndSendEveryCustomerSomewhere) {
    play({{"tutorial", 1},
          {"AlinanDolapSayisi", 2},
          {"alinanKosuBandiSayisi", 2},
          {"alinanBencPressSayisi", 1}});
    ASSERT_EQ(cmd("walk Turnstile 10"), "ok");

    // Waiting spots and drink-bar places, from the scene.
    std::map<std::string, glm::vec3> spots;
    for (const char* family : {"treadmill", "bench"})
        for (int k = 0; k < (std::string(family) == "bench" ? 1 : 2); ++k)
            spots[std::string(family) + std::to_string(k)] = station(family, k)->child(0)->position();
    std::vector<glm::vec3> drink_places;
    for (auto& place : world->find("DrinkTargets")->children()) drink_places.push_back(place->position());
    auto near = [](const glm::dvec3& pos, glm::vec3 p, float r) { return flat(glm::vec3(pos), p) < r; };

    int most_inside = 0;
    std::size_t most_waiting = 0;
    std::set<int> seen, dressed, at_spot, at_drink_place;
    std::map<int, double> without_destination_since;
    const double until = state().time + 120;
    while (state().time < until) {
        cmd("run 0.5");
        const auto s = state();
        const double t = s.time;
        const int inside = s.turnstile.inside;
        EXPECT_LE(inside, 6) << "at " << t;
        most_inside = std::max(most_inside, inside);
        most_waiting = std::max(most_waiting, s.turnstile.waiting.size());
        EXPECT_LE(s.turnstile.waiting.size(), 3u);
        EXPECT_EQ(s.turnstile.capacity, 6);
        for (const auto& c : s.customers) {
            const int id = c.id;
            seen.insert(id);
            if (c.dressed) dressed.insert(id);
            if (c.line == Line::Station) at_spot.insert(id);  // arrived at its station
            if (!c.active) continue;                          // handed over to a training model
            // Everyone let in walks somewhere: a customer with no destination is lost to the gym.
            if (c.line != Line::Turnstile && !c.destination) {
                without_destination_since.try_emplace(id, t);
                EXPECT_LT(t - without_destination_since[id], 2.0)
                    << "customer " << id << " has nowhere to go";
            } else {
                without_destination_since.erase(id);
            }
            for (auto& [name, p] : spots)
                if (near(c.pos, p, 0.6f)) at_spot.insert(id);
            if (c.line == Line::DrinkBar)
                for (glm::vec3 p : drink_places)
                    if (near(c.pos, p, 0.4f)) at_drink_place.insert(id);
        }
        // At most one line each.
        std::multiset<int> listed;
        for (const auto* line : {&s.changing_room, &s.drink_bar, &s.turnstile.waiting})
            for (const auto& id : *line) listed.insert(id.value_or(-1));
        for (int id : listed) EXPECT_EQ(listed.count(id), 1u) << "customer " << id << " at " << t;
    }
    EXPECT_EQ(most_inside, 6);
    EXPECT_EQ(most_waiting, 3u);
    EXPECT_GE(seen.size(), 9u);
    EXPECT_GE(dressed.size(), 6u);
    EXPECT_GE(at_spot.size() + at_drink_place.size(), 6u);
    EXPECT_FALSE(at_spot.empty());
}

}  // namespace
}  // namespace scenario_tests
