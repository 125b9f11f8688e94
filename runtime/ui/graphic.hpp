// Base of everything drawn on a canvas and of every press area. A raycast target takes presses wherever
// its rectangle is, whatever its alpha; a graphic that draws nothing (draws() false) is an invisible press
// area. Content fields: "color", "raycast_target".
#pragma once

#include "runtime/core/color.hpp"
#include "runtime/core/component.hpp"
#include "runtime/ui/unit_interval.hpp"

namespace rt {

class Graphic : public Component {
  public:
    Color color = Color::white();
    bool raycast_target = true;

    // False for press areas that the renderer skips.
    virtual bool draws() const { return true; }

    float alpha() const { return color.a; }
    void set_alpha(float a) { color.a = clamp01(a); }

  protected:
    Graphic() = default;
};

}  // namespace rt
