/*
 * Publishes the frame layer's components, records and one enumeration to the reflection registry
 * under string names, through which content fills their fields and binds their methods. The
 * strings, not the C++ identifiers, are what scene data refers to, so changing one means changing
 * the content that uses it. Members that need more than a plain load go through a loader function:
 * settings sprites and sound clips are checked once loaded, and the level events put their data
 * into the listener list inside the event.
 */
#include "frame/frame_registration.hpp"

#include "frame/blink_text.hpp"
#include "frame/camera_manager.hpp"
#include "frame/click_sounds.hpp"
#include "frame/data_manager.hpp"
#include "frame/delay_handler.hpp"
#include "frame/delay_manager.hpp"
#include "frame/delay_test.hpp"
#include "frame/edge_pointer.hpp"
#include "frame/end_panel.hpp"
#include "frame/game_manager.hpp"
#include "frame/game_panel.hpp"
#include "frame/input_manager.hpp"
#include "frame/label_layout.hpp"
#include "frame/level_manager.hpp"
#include "frame/main_panel.hpp"
#include "frame/non_drawing_graphic.hpp"
#include "frame/screen_anchor.hpp"
#include "frame/screenshot_handler.hpp"
#include "frame/settings_panel.hpp"
#include "frame/sound_manager.hpp"
#include "frame/tutorial_panel.hpp"
#include "frame/tutorial_sample.hpp"
#include "frame/ui_manager.hpp"
#include "runtime/audio/audio_source.hpp"
#include "runtime/content/resources.hpp"
#include "runtime/reflect/registry.hpp"
#include "runtime/ui/image.hpp"
#include "runtime/ui/rect_transform.hpp"
#include "runtime/ui/sprites.hpp"
#include "runtime/ui/text.hpp"

namespace QelTemplate {

namespace {

// {"on": "speaker", "off": "speaker_off"}: both must be sprites the renderer knows.
void load_sprites(SettingsSprite& out, const nlohmann::json& j, rt::LoadContext& ctx) {
    // Loaded first and checked afterwards, so the test runs on the names the panel will really
    // use. A key absent from the JSON is reported with a null value.
    rt::load_value(out, j, ctx);
    const std::pair<const char*, const std::string*> entries[] = {{"on", &out.on}, {"off", &out.off}};
    for (const auto& [key, name] : entries)
        if (!rt::is_sprite_name(*name)) ctx.at(key).fail("a sprite name", j.value(key, nlohmann::json()));
}

// The sound entries; each clip must be a resource path ("sounds/<Name>") or empty.
void load_sounds(SoundManager& m, const nlohmann::json& j, rt::LoadContext& ctx) {
    rt::load_value(m.sounds, j, ctx);
    // The index goes into the error's location: a bad clip in the third entry is reported at 2,
    // then "clip".
    for (std::size_t i = 0; i < m.sounds.size(); ++i) {
        const std::string& clip = m.sounds[i].clip;
        // resource_path_problem returns a text, and an empty one means the path is acceptable. An
        // entry without a clip skips the check.
        if (!clip.empty() && !rt::resource_path_problem(clip).empty())
            ctx.at(i).at("clip").fail("a resource path \"sounds/<Name>\"", clip);
    }
}

}  // namespace

// Each record is registered ahead of the component that has fields of its type. A new field or
// method that content should reach needs its own entry here under a name not yet used on that
// type.
void register_frame_types(rt::Registry& reg) {
    // Persistent singletons; DataManager must come before GameManager in the scene.
    reg.add<DataManager>("DataManager");
    // A level left at -1 makes GetDependencies take the stored one, while a scene value such as 4
    // stands on a desktop unless simulatePhone is set. Money has no entry because awake overwrites
    // it from DataManager. AddMoney and OpenScene take arguments, which a bound method cannot
    // receive.
    reg.add<GameManager>("GameManager")
        .field("level", &GameManager::level)
        .field("levelCount", &GameManager::levelCount)
        .field("levelLoopFrom", &GameManager::levelLoopFrom)
        .field("simulatePhone", &GameManager::simulatePhone)
        .method("RestartScene", &GameManager::RestartScene)
        .method("LevelUp", &GameManager::LevelUp);

    // The JSON goes into the bound list inside each event rather than into the event itself, which
    // also holds a reference to its owner and the listeners added by code.
    reg.add<LevelManager>("LevelManager")
        .field_fn("startEvent",
                  [](LevelManager& m, const nlohmann::json& j, rt::LoadContext& ctx) {
                      rt::load_bound_methods(m.startEvent.listeners.bound, j, ctx);
                  })
        .field_fn("endGameEvent",
                  [](LevelManager& m, const nlohmann::json& j, rt::LoadContext& ctx) {
                      // A method bound here is not told whether the level was won; a listener that
                      // must know has to be added from code through AddListener.
                      rt::load_bound_methods(m.endGameEvent.listeners.bound, j, ctx);
                  })
        .method("StartGame", &LevelManager::StartGame)
        .method("Success", &LevelManager::Success)
        .method("Fail", &LevelManager::Fail);
    // ContinueGame is not bindable here; a continue button reaches it through EndPanel's
    // OnPressContinue.
    reg.add<UIManager>("UIManager")
        .field("mainPanel", &UIManager::mainPanel)
        .field("gamePanel", &UIManager::gamePanel)
        .field("endPanel", &UIManager::endPanel)
        .field("tutorialPanel", &UIManager::tutorialPanel)
        .method("StartGame", &UIManager::StartGame);

    reg.add<MainPanel>("MainPanel")
        .field("levelText", &MainPanel::levelText)
        .field("moneyText", &MainPanel::moneyText)
        .method("OnPressStart", &MainPanel::OnPressStart);
    reg.add<GamePanel>("GamePanel")
        .field("coinPanelRect", &GamePanel::coinPanelRect)
        .field("restartButtonRect", &GamePanel::restartButtonRect)
        .method("OnClickRestartButton", &GamePanel::OnClickRestartButton);
    // A record rather than a component: it is loaded as a nested value, once for each of
    // EndPanel's two cards. All three references have to be set on a card before it is shown,
    // since Appear requires each of them.
    reg.record<EndPanelContainer>("EndPanelContainer")
        .field("self", &EndPanelContainer::self)
        .field("title", &EndPanelContainer::title)
        .field("continueButton", &EndPanelContainer::continueButton);
    // Appear is left out because it works on whichever card Success or Fail has just selected.
    // That selection is runtime state, so it is no field either.
    reg.add<EndPanel>("EndPanel")
        .field("success", &EndPanel::success)
        .field("fail", &EndPanel::fail)
        .method("Success", &EndPanel::Success)
        .method("Fail", &EndPanel::Fail)
        .method("OnPressRestart", &EndPanel::OnPressRestart)
        .method("OnPressContinue", &EndPanel::OnPressContinue);
    reg.add<TutorialPanel>("TutorialPanel")
        .field("instruction", &TutorialPanel::instruction)
        .field("hand", &TutorialPanel::hand);

    // One on/off pair of sprite names, used for both the sound and the vibration button.
    reg.record<SettingsSprite>("SettingsSprite")
        .field("on", &SettingsSprite::on)
        .field("off", &SettingsSprite::off);
    reg.add<SettingsPanel>("SettingsPanel")
        .field("settingsIcon", &SettingsPanel::settingsIcon)
        .field("settingsButton", &SettingsPanel::settingsButton)
        .field("soundButton", &SettingsPanel::soundButton)
        .field("vibrationButton", &SettingsPanel::vibrationButton)
        .field("soundImg", &SettingsPanel::soundImg)
        .field("vibrationImg", &SettingsPanel::vibrationImg)
        .field_fn("soundSprites", [](SettingsPanel& p, const nlohmann::json& j,
                                     rt::LoadContext& ctx) { load_sprites(p.soundSprites, j, ctx); })
        .field_fn("vibrationSprites", [](SettingsPanel& p, const nlohmann::json& j,
                                         rt::LoadContext& ctx) { load_sprites(p.vibrationSprites, j, ctx); })
        .method("OnPressSettingsButton", &SettingsPanel::OnPressSettingsButton)
        .method("OnPressSoundButton", &SettingsPanel::OnPressSoundButton)
        .method("OnPressVibrationButton", &SettingsPanel::OnPressVibrationButton);
    // The clip is a plain string at this level; its path is checked by load_sounds, which sees the
    // whole list.
    reg.record<Sound>("Sound")
        .field("name", &Sound::name)
        .field("clip", &Sound::clip)
        .field("volume", &Sound::volume)
        .field("pitch", &Sound::pitch)
        .field("loop", &Sound::loop)
        .field("autoPlay", &Sound::autoPlay);
    reg.add<SoundManager>("SoundManager").field_fn("sounds", load_sounds);

    reg.add<TutorialSample>("TutorialSample")
        .field("handRect", &TutorialSample::handRect)
        .field("textRect", &TutorialSample::textRect)
        .field("instructionText", &TutorialSample::instructionText)
        .method("ShowTutorial", &TutorialSample::ShowTutorial)
        .method("KillTutorial", &TutorialSample::KillTutorial);
    reg.add<InputManager>("InputManager");

    reg.add<CameraManager>("CameraManager");
    reg.add<BlinkText>("BlinkText").field("fadeOut", &BlinkText::fadeOut);
    reg.add<ClickSounds>("ClickSounds").field("sound", &ClickSounds::sound);
    // Without a top_margin the value stays below 0 and place falls back to margin, so a margin of
    // 80 alone keeps the pointer 80 units from all four edges.
    reg.add<EdgePointer>("EdgePointer")
        .field("targets", &EdgePointer::targets)
        .field("margin", &EdgePointer::margin)
        .field("top_margin", &EdgePointer::top_margin)
        .field("lift", &EdgePointer::lift)
        .field("from", &EdgePointer::from)
        .field("banner", &EdgePointer::banner);
    reg.add<ReadableLabels>("ReadableLabels");
    reg.add<LabelLayout>("LabelLayout")
        .field("min_pixels", &LabelLayout::min_pixels)
        .field("max_scale", &LabelLayout::max_scale)
        .field("hud", &LabelLayout::hud);
    reg.add<ScreenAnchor>("ScreenAnchor")
        .field("target", &ScreenAnchor::target)
        .field("lift", &ScreenAnchor::lift)
        .field("offset", &ScreenAnchor::offset)
        .field("margin", &ScreenAnchor::margin)
        .field("top_margin", &ScreenAnchor::top_margin)
        .field("bottom_margin", &ScreenAnchor::bottom_margin);
    // An invisible press area: a graphic's fields, drawn by nobody.
    reg.add<NonDrawingGraphic>("NonDrawingGraphic").inherit("Graphic");
    // Lets content name a device, for example "iPad", instead of giving a number.
    reg.enumeration<DeviceInfo>("DeviceInfo", {{"custom", DeviceInfo::custom},
                                               {"iPhone_5_5", DeviceInfo::iPhone_5_5},
                                               {"iPhone_6_5", DeviceInfo::iPhone_6_5},
                                               {"iPad", DeviceInfo::iPad}});
    // The lambda calls TakeScreenShot with no arguments, the form a bound method needs.
    reg.add<ScreenShotHandler>("ScreenShotHandler")
        .field("cam", &ScreenShotHandler::cam)
        .field("device", &ScreenShotHandler::device)
        .field("width", &ScreenShotHandler::width)
        .field("height", &ScreenShotHandler::height)
        .field("path", &ScreenShotHandler::path)
        .field("screenshotKey", &ScreenShotHandler::screenshotKey)
        .method_fn("TakeScreenShot", [](ScreenShotHandler& h) { h.TakeScreenShot(); });

    reg.add<DelayManager>("DelayManager");
    // Nothing for content to set: a handler gets its delay and callback from DelayManager through
    // SetDelay.
    reg.add<DelayHandler>("DelayHandler");
    reg.add<DelayTest>("DelayTest");
}

}  // namespace QelTemplate
