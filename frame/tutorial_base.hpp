// Base of one-off instruction overlays: a tutorial borrows the shared tutorial panel's text and hand,
// animates them, and counts its completions in the settings store so that it stops appearing after a set
// number of them.
#pragma once

#include <string>

#include "frame/panel.hpp"
#include "runtime/core/ref.hpp"

namespace rt {
class RectTransform;
class Text;
}  // namespace rt

namespace QelTemplate {

class TutorialBase : public Panel {
  public:
    rt::Ref<rt::RectTransform> handRect;
    rt::Ref<rt::RectTransform> textRect;
    rt::Ref<rt::Text> instructionText;

    // Called by a concrete tutorial when it is created. Returns false when the tutorial had already been
    // completed `count` times and has destroyed itself.
    bool Construct(const std::string& key, int count = 1);
    int GetCount() const;
    // The tutorial panel fades in.
    void Activate();
    // Stops the tweens made on the text and the hand, counts one completion, fades the panel out and
    // then destroys this tutorial.
    void Deactivate();

    const std::string& count_key() const { return countKey; }

  protected:
    TutorialBase() = default;

  private:
    std::string countKey;
};

}  // namespace QelTemplate
