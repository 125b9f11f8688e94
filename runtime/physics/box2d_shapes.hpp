// What the physics world hands to Box2D: shapes built from footprints, and the contact filter that keeps
// triggers out of the solver (trigger overlaps are found by queries instead).
#pragma once

#include <box2d/box2d.h>

#include "runtime/physics/footprint.hpp"

namespace rt {

// Holds whichever Box2D shape a footprint needs.
struct Box2dShape {
    b2PolygonShape polygon;
    b2CircleShape circle;
    const b2Shape* shape = nullptr;

    explicit Box2dShape(const Footprint& footprint);
};

class SolidContactFilter : public b2ContactFilter {
  public:
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
};

}  // namespace rt
