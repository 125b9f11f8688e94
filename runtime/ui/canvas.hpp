// The root of a screen UI tree. Root canvases fill the screen and draw in sort order (ties in the order of
// the hierarchy); everything below one draws parents first, then children, earlier siblings first.
#pragma once

#include "runtime/core/component.hpp"

namespace rt {

class Canvas : public Component {
  public:
    int sort_order = 0;

    void on_enable() override;
    void on_disable() override;
};

// The canvas an object belongs to: the outermost enabled canvas on it or above it, or nullptr.
Canvas* canvas_of(const Object& object);

}  // namespace rt
