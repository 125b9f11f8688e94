// A decorative pulse on a text: fading to 0.3 and back, or (fadeOut false) growing to 1.2 about its
// centre and back, forever.
#pragma once

#include "runtime/core/component.hpp"

namespace QelTemplate {

class BlinkText : public rt::Component {
  public:
    bool fadeOut = false;
    void start() override;
};

}  // namespace QelTemplate
