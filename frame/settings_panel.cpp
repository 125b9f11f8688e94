/*
 * Runs the settings button and its two switches. start() records where the switches stand when
 * unfolded, then hides them on the settings button; each press of that button starts a sequence
 * whose callbacks call fold() once per switch, while the cog spins. The switch presses go through
 * DataManager, which holds the settings, and then bring the sprite, and for sound the volumes,
 * into line with it.
 */
#include "frame/settings_panel.hpp"

#include "frame/data_manager.hpp"
#include "frame/require.hpp"
#include "frame/sound_manager.hpp"
#include "runtime/core/object.hpp"
#include "runtime/core/world.hpp"
#include "runtime/tween/tween_service.hpp"
#include "runtime/ui/image.hpp"
#include "runtime/ui/rect_transform.hpp"

namespace QelTemplate {

namespace {
DataManager& data() {
    return require(DataManager::instance, "DataManager");
}
}  // namespace

void SettingsPanel::start() {
    rt::RectTransform& sound = require(soundButton, "SettingsPanel.soundButton");
    rt::RectTransform& vibration = require(vibrationButton, "SettingsPanel.vibrationButton");
    rt::Image& soundIcon = require(soundImg, "SettingsPanel.soundImg");
    rt::Image& vibrationIcon = require(vibrationImg, "SettingsPanel.vibrationImg");

    // The positions set in the scene are the unfolded ones, so they must be read before both
    // switches are moved onto the settings button below; read later, AppearSettings() would unfold
    // to the folded place.
    soundStartPos = sound.anchored_position;
    vibrationStartPos = vibration.anchored_position;
    vibration.set_scale(glm::vec3(0.0f));
    sound.set_scale(glm::vec3(0.0f));
    const glm::vec2 folded = require(settingsButton, "SettingsPanel.settingsButton").anchored_position;
    sound.set_anchored_position(folded);
    vibration.set_anchored_position(folded);

    soundIcon.sprite = soundSprites.of(data().sound);
    vibrationIcon.sprite = vibrationSprites.of(data().vibration);

    // Both icons take the sound icon's colour at alpha 0; fold() later animates the alpha alone.
    rt::Color hidden = soundIcon.color;
    hidden.a = 0.0f;
    soundIcon.color = hidden;
    vibrationIcon.color = hidden;
}

void SettingsPanel::OnPressSettingsButton() {
    if (isOpen)
        DisappearSettings(0.3f);
    else
        AppearSettings(0.3f);
    // Flipped at the press, not when the movement ends, so a second press during it already goes
    // the other way. Calling AppearSettings() or DisappearSettings() directly leaves this flag as
    // it was.
    isOpen = !isOpen;
}

void SettingsPanel::spin(float degrees, float duration) {
    // A full turn, not "no rotation": the Euler target is taken as given.
    rt::Object& icon = require(settingsIcon, "SettingsPanel.settingsIcon").object();
    world().service<rt::TweenService>().rotate_local(icon, glm::vec3(0.0f, 0.0f, degrees), duration,
                                                     rt::RotateMode::Beyond360);
}

// Starts three tweens side by side: position and scale take half the duration, alpha all of it. At
// 0.3 s the switch is in place and at full size after 0.15 s, while its icon goes on fading. The
// ease applies to the scale only.
void SettingsPanel::fold(rt::RectTransform& button, rt::Image& icon, glm::vec2 to, float scale, float alpha,
                         rt::Ease ease, float duration) {
    auto& tweens = world().service<rt::TweenService>();
    // The tween may outlive the button, so its callbacks hold weak references and test them at
    // each call: a destroyed one reads as zero and is not written.
    rt::Ref<rt::RectTransform> b(button);
    tweens.to(
        &button, [b] { return b ? b->anchored_position : glm::vec2(0.0f); },
        [b](glm::vec2 p) {
            if (b) b->set_anchored_position(p);
        },
        to, duration * 0.5f);
    tweens.scale(button.object(), scale, duration * 0.5f).ease(ease);
    rt::Ref<rt::Image> i(icon);
    tweens.to(
        &icon, [i] { return i ? i->alpha() : 0.0f; },
        [i](float a) {
            if (i) i->set_alpha(a);
        },
        alpha, duration);
}

void SettingsPanel::AppearSettings(float duration) {
    spin(-360.0f, duration);
    // The previous fold finishes at once: its switch steps run now if they have not yet.
    if (activeTween.is_active()) activeTween.kill(true);
    auto& tweens = world().service<rt::TweenService>();
    rt::Ref<SettingsPanel> self(this);
    // The sequence holds callbacks, not the tweens that fold() starts, so the second switch does
    // not wait for the first one's movement.
    activeTween = tweens.sequence(this)
                      .append_callback([self, duration] {
                          if (self)
                              self->fold(*self->soundButton, *self->soundImg, self->soundStartPos, 1.0f, 1.0f,
                                         rt::Ease::OutBack, duration);
                      })
                      .append_callback([self, duration] {
                          if (self)
                              self->fold(*self->vibrationButton, *self->vibrationImg, self->vibrationStartPos,
                                         1.0f, 1.0f, rt::Ease::OutBack, duration);
                      });
}

void SettingsPanel::DisappearSettings(float duration) {
    spin(360.0f, duration);
    if (activeTween.is_active()) activeTween.kill(true);
    auto& tweens = world().service<rt::TweenService>();
    rt::Ref<SettingsPanel> self(this);
    // Each switch folds to just below the settings button's centre line: half its own height down.
    activeTween = tweens.sequence(this)
                      .append_callback([self, duration] {
                          if (!self) return;
                          // The target depends on the switch's size when the callback runs: one
                          // 120 units high folds to (0, -60).
                          rt::RectTransform& b = *self->soundButton;
                          self->fold(b, *self->soundImg, {0.0f, -0.5f * b.rect_size().y}, 0.0f, 0.0f,
                                     rt::Ease::InBack, duration);
                      })
                      .append_callback([self, duration] {
                          if (!self) return;
                          rt::RectTransform& b = *self->vibrationButton;
                          self->fold(b, *self->vibrationImg, {0.0f, -0.5f * b.rect_size().y}, 0.0f, 0.0f,
                                     rt::Ease::InBack, duration);
                      });
}

void SettingsPanel::OnPressSoundButton() {
    DataManager& d = data();
    // The setting is changed first, since the sprite and the volumes are then taken from d.sound.
    // AllSound() expects mute, the opposite of the switch: sound on passes false.
    d.SetSound(!d.sound);
    require(soundImg, "SettingsPanel.soundImg").sprite = soundSprites.of(d.sound);
    require(SoundManager::instance, "SoundManager").AllSound(!d.sound);
}

void SettingsPanel::OnPressVibrationButton() {
    DataManager& d = data();
    // No other object needs telling: Vibrate() reads this flag at each pulse.
    d.SetVibration(!d.vibration);
    require(vibrationImg, "SettingsPanel.vibrationImg").sprite = vibrationSprites.of(d.vibration);
}

}  // namespace QelTemplate
