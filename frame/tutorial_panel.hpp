// The shared overlay of one-off tutorials: an instruction text and a pointing hand, animated by the
// tutorial that borrows them.
#pragma once

#include "frame/panel.hpp"
#include "runtime/core/ref.hpp"

namespace rt {
class Image;
class Text;
}  // namespace rt

namespace QelTemplate {

class TutorialPanel : public Panel {
  public:
    rt::Ref<rt::Text> instruction;
    rt::Ref<rt::Image> hand;
};

}  // namespace QelTemplate
