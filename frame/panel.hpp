// Base of the screen panels: shown and hidden at once or with a fade of the fade group on the panel's own
// object (looked up at each use).
#pragma once

#include <functional>

#include "runtime/core/component.hpp"

namespace rt {
class FadeGroup;
}

namespace QelTemplate {

class Panel : public rt::Component {
  public:
    rt::FadeGroup& group() const;

    // Alpha 1 and active, or alpha 0 and inactive, at once.
    void Active(bool isActive);
    // Showing activates the object and fades in from the present alpha; hiding fades out, then deactivates.
    // The fade is kept nowhere: a later call does not stop it, and its completion still runs.
    void ActiveSmooth(bool isActive, float duration = 0.5f, std::function<void()> onComplete = {});

  protected:
    Panel() = default;
};

}  // namespace QelTemplate
