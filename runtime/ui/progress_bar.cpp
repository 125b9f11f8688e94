/*
 * Tells canvas bars from world bars and cuts the laid-out bounds at the value: 200 wide at 0.25
 * fills 50.
 */
#include "runtime/ui/progress_bar.hpp"

#include "runtime/core/object.hpp"
#include "runtime/ui/canvas.hpp"

namespace rt {

bool ProgressBar::screen_space() const {
    return canvas_of(object()) != nullptr;
}

ScreenRect ProgressBar::fill_rect() const {
    ScreenRect r = bounds_of(world_corners_of(object()));
    r.max.x = r.min.x + (r.max.x - r.min.x) * value_;
    return r;
}

}  // namespace rt
