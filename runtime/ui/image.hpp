// An image: a procedural sprite by name (see sprites.hpp; "" is a plain rectangle) tinted by its colour.
// fill_amount shows the left part of it only, from 0 (nothing) to 1 (all).
// Content: "Image" {sprite, color, fill_amount, raycast_target (default true)}.
#pragma once

#include <string>

#include "runtime/ui/graphic.hpp"
#include "runtime/ui/unit_interval.hpp"

namespace rt {

class Image : public Graphic {
  public:
    std::string sprite;

    float fill_amount() const { return fill_amount_; }
    void set_fill_amount(float f) { fill_amount_ = clamp01(f); }

  private:
    float fill_amount_ = 1.0f;
};

}  // namespace rt
