// Slot allocation over the real gym: the lowest free bought station first, then the lowest free waiting
// spot, nothing otherwise; only stations that are shown count.
#include <optional>
#include <set>

#include "stations/dolu_controller.hpp"
#include "stations/slot_allocation.hpp"
#include "stations/station_record.hpp"
#include "stations/training_models.hpp"
#include "tests/player/gym_fixture.hpp"

namespace stations_tests {
namespace {

// Both helpers dereference the station and its component unchecked, so k must name a station that
// exists in the family, whether or not it is shown.
class Allocation : public player_tests::GymTest {
  protected:
    StationRecord& record(std::string_view family, int k) {
        return *station(family, k)->get_component<StationRecord>();
    }
    // The waiting spot is the station's child 0, so its flag is separate from the station's own
    // and depends on the order of the children.
    DoluController& spot(std::string_view family, int k) {
        return *station(family, k)->child(0)->get_component<DoluController>();
    }
};

struct Expect {
    int k;
    bool station;  // first pass (station reserved) or second (spot only)
};

// One starting state and the slot a single allocation must give for it. The sets hold station
// indices within the family, and an empty expect means no slot at all.
struct Case {
    const char* what;
    const char* family;
    // May exceed the number of stations the family has, as in the cases that store 9 for eight
    // treadmills.
    int stored;              // the family's stored count
    std::set<int> reserved;  // stations with the reservation flag
    std::set<int> spots;     // waiting spots taken
    // Busy shows only in the Working list here, so an allocation that looked at isFull alone would
    // wrongly offer such a station.
    std::set<int> working;   // stations someone trains at, flag clear (taken over after a queue)
    std::set<int> hidden;    // stations not shown although counted
    std::optional<Expect> expect;
};

TEST_F(Allocation, TheLowestFreeStationThenTheLowestFreeSpotThenNothing) {
    const Case cases[] = {
        {"treadmills 0 and 1 reserved, 2 free", "treadmill", 3, {0, 1}, {}, {}, {}, Expect{2, true}},
        {"all benches reserved, spots 0 and 1 taken",
         "bench",
         3,
         {0, 1, 2},
         {0, 1},
         {},
         {},
         Expect{2, false}},
        {"both dumbbells reserved, spot 0 taken", "dumbbell", 2, {0, 1}, {0}, {}, {}, Expect{1, false}},
        {"everything reserved and taken", "treadmill", 2, {0, 1}, {0, 1}, {}, {}, std::nullopt},
        {"nothing of the family bought", "bike", 0, {}, {}, {}, {}, std::nullopt},
        {"a count of 9 uses treadmills 0 to 7 only",
         "treadmill",
         9,
         {0, 1, 2, 3, 4, 5, 6, 7},
         {0, 1, 2, 3, 4, 5, 6},
         {},
         {},
         Expect{7, false}},
        {"a count of 9 with all eight full",
         "treadmill",
         9,
         {0, 1, 2, 3, 4, 5, 6, 7},
         {0, 1, 2, 3, 4, 5, 6, 7},
         {},
         {},
         std::nullopt},
        {"a station taken over from its queue counts as busy",
         "treadmill",
         2,
         {},
         {},
         {0},
         {},
         Expect{1, true}},
        {"someone standing on a free station's spot takes it over next",
         "bench",
         2,
         {},
         {0},
         {},
         {},
         Expect{1, true}},
        // Several free candidates: the lowest index wins, in each pass.
        {"four treadmills free: the first", "treadmill", 4, {}, {}, {}, {}, Expect{0, true}},
        {"treadmills 0 and 2 reserved: 1 before 3", "treadmill", 4, {0, 2}, {}, {}, {}, Expect{1, true}},
        {"four benches reserved, spots 1 and 3 taken: spot 0 before 2",
         "bench",
         4,
         {0, 1, 2, 3},
         {1, 3},
         {},
         {},
         Expect{0, false}},
        {"four dumbbells reserved, spot 0 taken: spot 1 of three free",
         "dumbbell",
         4,
         {0, 1, 2, 3},
         {0},
         {},
         {},
         Expect{1, false}},
        {"a hidden first bike is passed over for the next", "bike", 3, {}, {}, {}, {0}, Expect{1, true}},
        {"a counted station that is not shown is never chosen",
         "treadmill",
         2,
         {0},
         {0},
         {},
         {1},
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts its own run and stops it at the end. The tutorial is stored as done
        // because an unfinished one leaves bought stations hidden, and then no case could yield a
        // slot.
        start({{"tutorial", 1}, {family(c.family).count_key.data(), c.stored}});
        cmd("frames 1");
        for (int k : c.reserved) record(c.family, k).isFull = true;
        for (int k : c.spots) spot(c.family, k).isFull = true;
        // A bare object is enough to make the list non-empty; isFull stays false on purpose.
        for (int k : c.working) record(c.family, k).Working.emplace_back(&world->create_object("Trainee"));
        for (int k : c.hidden) station(c.family, k)->set_active(false);

        const auto got = allocate_slot(*world, family(c.family));
        // Stops the test on a mismatch, which keeps the reads through c.expect below from touching
        // an empty optional.
        ASSERT_EQ(got.has_value(), c.expect.has_value());
        // Caps the check at the stations that exist: a stored 9 with a family size of 8 checks 0
        // to 7, and a stored 0 checks none.
        const int shown_count = std::min(c.stored, family(c.family).size);
        if (got) {
            EXPECT_EQ(got->k, c.expect->k);
            EXPECT_EQ(got->station_reserved, c.expect->station);
            // The position returned is the waiting spot in both passes, even when the station
            // itself was reserved.
            EXPECT_EQ(got->spot, station(c.family, got->k)->child(0)->position());
        }
        // Exactly what was found got marked, and nothing else changed.
        for (int k = 0; k < shown_count; ++k) {
            const bool chosen = got && got->k == k;
            // A flag may be set only by the case or by a first-pass choice. With treadmills 0 and
            // 1 reserved and 2 chosen, all three read true. Hidden stations are compared too and
            // must stay unmarked.
            EXPECT_EQ(record(c.family, k).isFull,
                      c.reserved.count(k) > 0 || (chosen && got->station_reserved))
                << "station " << k;
            // The mirror rule for the second pass: with benches 0 to 2 reserved and spots 0 and 1
            // taken, spot 2 turns true, while a first-pass choice leaves its spot free.
            EXPECT_EQ(spot(c.family, k).isFull, c.spots.count(k) > 0 || (chosen && !got->station_reserved))
                << "spot " << k;
        }
        stop();
    }
}

// No flag is set here, so an empty result in both families can only come from the stations being
// hidden, and it shows that their waiting spots are not offered either.
TEST_F(Allocation, CountsStoredDuringAnUnfinishedFirstRunSendNobodyToHiddenStations) {
    // The first run does not rebuild its purchases, so these stations stay hidden.
    start({{"tutorial", 0}, {"alinanKosuBandiSayisi", 3}, {"alinanBencPressSayisi", 2}});
    cmd("frames 1");
    EXPECT_FALSE(allocate_slot(*world, family("treadmill")).has_value());
    EXPECT_FALSE(allocate_slot(*world, family("bench")).has_value());
}

TEST_F(Allocation, TheStuckCountShowsOnScreenFromTheStart) {
    play({{"tutorial", 1}});
    EXPECT_EQ(state().stuck_count, 0);
    EXPECT_EQ(state().stuck_text, "0");
    // Written directly, without any trainee getting stuck, so this covers only the path from the
    // count to the text, which is read after one more frame.
    TrainingModels::instance->hastasayisi = 2;
    cmd("frames 1");
    EXPECT_EQ(state().stuck_text, "2");
}

TEST_F(Allocation, EachActivityNumberHasItsFamily) {
    for (int activity = 1; activity <= 4; ++activity) {
        const StationFamily* f = family_for_activity(activity);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->activity, activity);
    }
    // 0 and 5 are the numbers just outside the valid range 1 to 4.
    EXPECT_EQ(family_for_activity(0), nullptr);
    EXPECT_EQ(family_for_activity(5), nullptr);
}

// No frame runs between the three calls, so each must see the flag the previous one set. With one
// treadmill the first gets the station, the second its waiting spot and the third nothing.
TEST_F(Allocation, TwoChoicesInOnePhysicsStepNeverGetTheSameSlot) {
    start({{"tutorial", 1}, {"alinanKosuBandiSayisi", 1}});
    cmd("frames 1");
    const auto first = allocate_slot(*world, family("treadmill"));
    const auto second = allocate_slot(*world, family("treadmill"));
    const auto third = allocate_slot(*world, family("treadmill"));
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->station_reserved);
    EXPECT_FALSE(second->station_reserved);
    EXPECT_FALSE(third.has_value());
}

}  // namespace
}  // namespace stations_tests
