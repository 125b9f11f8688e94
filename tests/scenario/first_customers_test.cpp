// Two minutes of a small gym (two lockers, two treadmills, one bench press) with the avatar standing at the
// turnstile: customers come, queue, are let in up to the six the lockers allow, change, and reach a
// station's waiting spot or the drink-bar line. Checked on the state line, every half second.
#include <algorithm>
#include <map>
#include <set>

#include "tests/player/gym_fixture.hpp"

namespace scenario_tests {
namespace {

using nlohmann::json;

class FirstCustomers : public player_tests::GymTest {};

float flat(const json& a, const json& b) {
    const float dx = a[0].get<float>() - b[0].get<float>(), dz = a[2].get<float>() - b[2].get<float>();
    return std::sqrt(dx * dx + dz * dz);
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
    auto near = [](const json& pos, glm::vec3 p, float r) {
        return flat(pos, json::array({p.x, p.y, p.z})) < r;
    };

    int most_inside = 0;
    std::size_t most_waiting = 0;
    std::set<int> seen, dressed, at_spot, at_drink_place;
    std::map<int, double> without_destination_since;
    const double until = state()["time"].get<double>() + 120;
    while (state()["time"].get<double>() < until) {
        cmd("run 0.5");
        const json s = state();
        const double t = s["time"].get<double>();
        const int inside = s["turnstile"]["inside"];
        EXPECT_LE(inside, 6) << "at " << t;
        most_inside = std::max(most_inside, inside);
        most_waiting = std::max(most_waiting, s["turnstile"]["waiting"].size());
        EXPECT_LE(s["turnstile"]["waiting"].size(), 3u);
        EXPECT_EQ(s["turnstile"]["capacity"], 6);
        for (const json& c : s["customers"]) {
            const int id = c["id"];
            seen.insert(id);
            if (c["dressed"].get<bool>()) dressed.insert(id);
            if (c["line"] == "Working") at_spot.insert(id);  // arrived at its station
            if (!c["active"].get<bool>()) continue;          // handed over to a training model
            // Everyone let in walks somewhere: a customer with no destination is lost to the gym.
            if (c["line"] != "Bekleyenler" && c["destination"].is_null()) {
                without_destination_since.try_emplace(id, t);
                EXPECT_LT(t - without_destination_since[id], 2.0)
                    << "customer " << id << " has nowhere to go";
            } else {
                without_destination_since.erase(id);
            }
            for (auto& [name, p] : spots)
                if (near(c["pos"], p, 0.6f)) at_spot.insert(id);
            if (c["line"] == "Drinkers")
                for (glm::vec3 p : drink_places)
                    if (near(c["pos"], p, 0.4f)) at_drink_place.insert(id);
        }
        // At most one line each.
        std::multiset<int> listed;
        for (const char* line : {"changing_room", "drink_bar"})
            for (const json& id : s[line]) listed.insert(id.get<int>());
        for (const json& id : s["turnstile"]["waiting"]) listed.insert(id.get<int>());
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
