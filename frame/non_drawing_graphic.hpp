// An invisible press area: a UI graphic that draws nothing but takes presses like any other.
#pragma once

#include "runtime/ui/graphic.hpp"

namespace QelTemplate {

class NonDrawingGraphic : public rt::Graphic {
  public:
    bool draws() const override { return false; }
};

}  // namespace QelTemplate
