// Trigger overlaps follow the colliders' own footprints exactly: a walker a millimetre clear of a volume is
// outside, as the point query and the content check see it.
#include <cmath>

#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>

#include "physics_fixture.hpp"

namespace physics_tests {
namespace {

constexpr float mm = 0.001f;

// The walker's shape: a circle of `radius`, or (radius < 0) a box of `box` turned by `box_degrees`.
struct FootprintCase {
    const char* name;
    float volume_degrees;  // the 2 x 2 volume at the origin, turned about y
    float radius;
    glm::vec2 box;
    float box_degrees;
    glm::vec2 at;  // walker centre, in the volume's own frame
    bool inside;
};

void PrintTo(const FootprintCase& c, std::ostream* os) {
    *os << c.name;
}

class TriggerFootprints : public PhysicsTest, public ::testing::WithParamInterface<FootprintCase> {};

glm::vec2 turned(glm::vec2 v, float degrees) {
    const float a = glm::radians(degrees);
    return {std::cos(a) * v.x - std::sin(a) * v.y, std::sin(a) * v.x + std::cos(a) * v.y};
}

// Object::set_euler_angles turns about y so that the local x axis points along (cos y, -sin y) in (x, z);
// footprints measure angles the other way round.
glm::vec3 euler_for(float floor_degrees) {
    return {0, -floor_degrees, 0};
}

TEST_P(TriggerFootprints, AgreeWithTheFootprintToATenthOfAMillimetre) {
    const FootprintCase& c = GetParam();
    auto& zone = box("Zone", {0, 0}, {2, 2}, true);
    zone.object().set_euler_angles(euler_for(c.volume_degrees));
    const glm::vec2 at = turned(c.at, c.volume_degrees);
    rt::Object& walker = object("Walker", at);
    if (c.radius >= 0) {
        walker.add_component<rt::CapsuleCollider>().set_radius(c.radius);
    } else {
        auto& shape = walker.add_component<rt::BoxCollider>();
        shape.set_size({c.box.x, 1, c.box.y});
        walker.set_euler_angles(euler_for(c.volume_degrees + c.box_degrees));
    }
    walker.add_component<rt::Rigidbody>().is_kinematic = true;
    step();
    const Strings expected = c.inside ? Strings{"Zone:enter:Walker", "Walker:enter:Zone"} : Strings{};
    EXPECT_EQ(take(), expected);
    EXPECT_EQ(physics().overlap_count(), c.inside ? 1u : 0u);
}

// Faces of the volume at +-1 in its own frame.
INSTANTIATE_TEST_SUITE_P(
    Shapes, TriggerFootprints,
    ::testing::Values(
        FootprintCase{"CircleClearOfAFaceBy9mm", 0, 0.5f, {}, 0, {1.5f + 9 * mm, 0}, false},
        FootprintCase{"CircleClearOfAFaceBy5mm", 0, 0.5f, {}, 0, {1.5f + 5 * mm, 0}, false},
        FootprintCase{"CircleClearOfAFaceBy1mm", 0, 0.5f, {}, 0, {1.5f + 1 * mm, 0}, false},
        FootprintCase{"CircleClearOfAFaceByATenthMm", 0, 0.5f, {}, 0, {0, -1.5f - 0.1f * mm}, false},
        FootprintCase{"CircleIntoAFaceByATenthMm", 0, 0.5f, {}, 0, {0, -1.5f + 0.1f * mm}, true},
        FootprintCase{"CircleClearOfATurnedFaceBy1mm", 30, 0.5f, {}, 0, {-1.5f - 1 * mm, 0.3f}, false},
        FootprintCase{"CircleIntoATurnedFaceByATenthMm", 30, 0.5f, {}, 0, {-1.5f + 0.1f * mm, 0.3f}, true},
        // Beyond a corner the footprint is the corner point itself, not a rounded skin.
        FootprintCase{"CircleClearOfACornerBy1mm",
                      0,
                      0.5f,
                      {},
                      0,
                      glm::vec2(1) + glm::vec2(0.5f + 1 * mm) / std::sqrt(2.0f),
                      false},
        FootprintCase{"CircleIntoACornerByATenthMm",
                      0,
                      0.5f,
                      {},
                      0,
                      glm::vec2(1) + glm::vec2(0.5f - 0.1f * mm) / std::sqrt(2.0f),
                      true},
        FootprintCase{"PointWalkerJustOutside", 0, 0.0f, {}, 0, {1 + 0.1f * mm, 0.5f}, false},
        FootprintCase{"PointWalkerJustInside", 0, 0.0f, {}, 0, {1 - 0.1f * mm, 0.5f}, true},
        FootprintCase{"BoxClearOfAFaceBy9mm", 0, -1, {1, 1}, 0, {1.5f + 9 * mm, 0.2f}, false},
        FootprintCase{"BoxClearOfAFaceBy1mm", 0, -1, {1, 1}, 0, {1.5f + 1 * mm, 0.2f}, false},
        FootprintCase{"BoxClearOfAFaceByATenthMm", 0, -1, {1, 1}, 0, {0.2f, 1.5f + 0.1f * mm}, false},
        FootprintCase{"BoxIntoAFaceByATenthMm", 0, -1, {1, 1}, 0, {0.2f, 1.5f - 0.1f * mm}, true},
        // A diamond whose tip points at the face: half diagonal sqrt(0.5).
        FootprintCase{"TurnedBoxTipClearBy1mm", 0, -1, {1, 1}, 45, {1 + std::sqrt(0.5f) + 1 * mm, 0}, false},
        FootprintCase{
            "TurnedBoxTipIntoAFaceByATenthMm", 0, -1, {1, 1}, 45, {1 + std::sqrt(0.5f) - 0.1f * mm, 0}, true},
        FootprintCase{"BoxClearOfATurnedVolumeBy1mm", 20, -1, {1, 1}, 0, {0.3f, -1.5f - 1 * mm}, false},
        FootprintCase{"BoxInsideATurnedVolume", 20, -1, {0.5f, 0.5f}, 10, {0.1f, 0.1f}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TriggerFootprints, APointWalkerIsInsideExactlyWhereThePointQuerySaysSo) {
    // Around a turned volume's face, a walker of no size is reported inside where overlap_point finds the
    // volume, and only there.
    auto& zone = box("Zone", {0.3f, -0.2f}, {2, 1}, true);
    zone.object().set_euler_angles(euler_for(35));
    std::vector<rt::Object*> walkers;
    const float offsets[] = {-0.2f * mm, -0.05f * mm, 0.05f * mm, 0.2f * mm, 1 * mm, 5 * mm};
    int expected_inside = 0;
    for (float along : {-0.9f, -0.3f, 0.0f, 0.6f}) {
        for (float off : offsets) {
            const glm::vec2 local{along, 0.5f + off};
            const glm::vec2 at = glm::vec2(0.3f, -0.2f) + turned(local, 35);
            rt::Object& w = object("W" + std::to_string(walkers.size()), at);
            w.add_component<rt::SphereCollider>().set_radius(0);
            w.add_component<rt::Rigidbody>().is_kinematic = true;
            walkers.push_back(&w);
            const auto found = physics().overlap_point(at.x, at.y);
            const bool by_query = found.size() == 1 && found[0] == &zone;
            EXPECT_EQ(by_query, zone.footprint().contains(at)) << w.name;
            EXPECT_EQ(by_query, off < 0) << w.name << " is " << off / mm << " mm from the face";
            expected_inside += by_query ? 1 : 0;
        }
    }
    step();
    int inside = 0;
    for (rt::Object* w : walkers) {
        const auto& collider = *w->get_component<rt::Collider>();
        const glm::vec3 p = w->position();
        const auto found = physics().overlap_point(p.x, p.z);
        const bool by_query = found.size() == 1 && found[0] == &zone;
        EXPECT_EQ(physics().overlaps_of(collider).size(), by_query ? 1u : 0u) << w->name;
        inside += by_query ? 1 : 0;
    }
    EXPECT_EQ(inside, expected_inside);
}

}  // namespace
}  // namespace physics_tests
