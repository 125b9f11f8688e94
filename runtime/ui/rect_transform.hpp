// Rectangles of the screen UI. Layout follows the usual anchor rules, in canvas units with y up inside a
// parent rectangle: the anchors are fractions of the parent rectangle, the pivot a fraction of this one,
// and the anchored position places the pivot relative to the anchors' reference point. `size` is added to
// the span of the anchors (so with equal anchors it is the size; with stretched anchors 0 fills them).
//
// Scale and rotation are the object's own local scale and rotation, so transform tweens act on UI too.
// Computed placements are reported in canvas units with the origin top left, y down: the space of the
// pointer (rt::Input) and of hit testing.
#pragma once

#include <array>

#include <glm/glm.hpp>

#include "runtime/core/component.hpp"

namespace rt {

class Object;

// An axis-aligned rectangle, origin top left.
struct ScreenRect {
    glm::vec2 min{0.0f}, max{0.0f};
    glm::vec2 size() const { return max - min; }
    glm::vec2 center() const { return (min + max) * 0.5f; }
    bool contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

// Where an object's rectangle lies: its local rectangle (relative to the pivot, y up) and the map from
// local to canvas space (y up, origin bottom left).
struct RectPlacement {
    glm::mat3 to_canvas{1.0f};
    glm::vec2 min{0.0f}, max{0.0f};
};

class RectTransform : public Component {
  public:
    glm::vec2 anchor_min{0.5f};
    glm::vec2 anchor_max{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchored_position{0.0f};
    glm::vec2 size{100.0f};

    void set_anchored_position(glm::vec2 p) { anchored_position = p; }
    void set_anchored_x(float x) { anchored_position.x = x; }
    void set_anchored_y(float y) { anchored_position.y = y; }
    void set_size(glm::vec2 s) { size = s; }
    void set_anchors(glm::vec2 min, glm::vec2 max) {
        anchor_min = min;
        anchor_max = max;
    }
    void set_pivot(glm::vec2 p) { pivot = p; }

    // The object's local scale and its rotation about the screen normal (degrees, counter-clockwise).
    glm::vec3 scale() const;
    void set_scale(glm::vec3 s);
    float rotation() const;
    void set_rotation(float degrees);

    // The laid-out width and height, before scale.
    glm::vec2 rect_size() const;
    // Corners in canvas units, origin top left: bottom left, top left, top right, bottom right.
    std::array<glm::vec2, 4> world_corners() const;
    // The bounds of the corners.
    ScreenRect screen_rect() const;
    // The pivot's place on the screen.
    glm::vec2 screen_position() const;
    // Whether a point (origin top left) lies inside the rectangle, rotation and scale included.
    bool contains(glm::vec2 point) const;
};

// Placement of any object below a canvas. A root canvas fills the screen; an object without a
// RectTransform shares its parent's rectangle; an object outside every canvas is placed as a root canvas.
RectPlacement placement_of(const Object& object);
std::array<glm::vec2, 4> world_corners_of(const Object& object);
bool placement_contains(const Object& object, glm::vec2 point);
ScreenRect bounds_of(const std::array<glm::vec2, 4>& corners);

// The same, one level at a time, for walks down a tree (canvas_height converts to origin top left).
RectPlacement screen_placement(glm::vec2 canvas_size);
RectPlacement child_placement(const RectPlacement& parent, const Object& child);
std::array<glm::vec2, 4> corners_of(const RectPlacement& p, float canvas_height);
bool placement_contains(const RectPlacement& p, float canvas_height, glm::vec2 point);

}  // namespace rt
