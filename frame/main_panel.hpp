// The panel before play: the level and the frame money, and the start control.
#pragma once

#include "frame/panel.hpp"
#include "runtime/core/ref.hpp"

namespace rt {
class Text;
}

namespace QelTemplate {

class MainPanel : public Panel {
  public:
    rt::Ref<rt::Text> levelText;
    rt::Ref<rt::Text> moneyText;

    void start() override;
    // Bound to the start control in the scene.
    void OnPressStart();
};

}  // namespace QelTemplate
