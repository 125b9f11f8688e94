/*
 * Converts floor footprints to Box2D shapes and rejects contacts that involve a sensor.
 */
#include "runtime/physics/box2d_shapes.hpp"

#include <algorithm>

namespace rt {

namespace {
// Box2D cannot build mass or contacts for shapes of no size.
constexpr float kSmallest = b2_linearSlop;
}  // namespace

Box2dShape::Box2dShape(const Footprint& f) {
    if (f.shape == Footprint::Shape::Circle) {
        circle.m_p.Set(f.center.x, f.center.y);
        circle.m_radius = std::max(f.radius, kSmallest);
        // Points into this same object, so a copied Box2dShape would still refer to the original's
        // member.
        shape = &circle;
    } else {
        polygon.SetAsBox(std::max(f.half_extents.x, kSmallest), std::max(f.half_extents.y, kSmallest),
                         b2Vec2(f.center.x, f.center.y), f.angle);
        shape = &polygon;
    }
}

bool SolidContactFilter::ShouldCollide(b2Fixture* a, b2Fixture* b) {
    if (a->IsSensor() || b->IsSensor()) return false;
    // Pairs of solid fixtures still go through Box2D's own group, category and mask rules.
    return b2ContactFilter::ShouldCollide(a, b);
}

}  // namespace rt
