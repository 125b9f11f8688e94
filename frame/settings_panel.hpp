// The settings control: a cog button that folds two switches (sound, vibration) out and back in. Each
// switch flips its stored setting at once and shows its on or off sprite.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "runtime/core/component.hpp"
#include "runtime/core/ref.hpp"
#include "runtime/tween/tween.hpp"

namespace rt {
class Image;
class RectTransform;
}  // namespace rt

namespace QelTemplate {

struct SettingsSprite {
    std::string on;  // sprite names
    std::string off;
    const std::string& of(bool isOn) const { return isOn ? on : off; }
};

class SettingsPanel : public rt::Component {
  public:
    rt::Ref<rt::RectTransform> settingsIcon;
    rt::Ref<rt::RectTransform> settingsButton;
    rt::Ref<rt::RectTransform> soundButton;
    rt::Ref<rt::RectTransform> vibrationButton;
    rt::Ref<rt::Image> soundImg;
    rt::Ref<rt::Image> vibrationImg;
    SettingsSprite soundSprites;
    SettingsSprite vibrationSprites;

    void start() override;

    void OnPressSettingsButton();
    void OnPressSoundButton();
    void OnPressVibrationButton();
    void AppearSettings(float duration = 0.3f);
    void DisappearSettings(float duration = 0.3f);

    bool open() const { return isOpen; }

  private:
    // One switch's part of a fold: where it goes, how large it gets, and its icon's alpha.
    void fold(rt::RectTransform& button, rt::Image& icon, glm::vec2 to, float scale, float alpha,
              rt::Ease ease, float duration);
    void spin(float degrees, float duration);

    glm::vec2 soundStartPos{0.0f};
    glm::vec2 vibrationStartPos{0.0f};
    bool isOpen = false;
    rt::Sequence activeTween;
};

}  // namespace QelTemplate
