#include "frame/sound_manager.hpp"

#include <memory>

#include "frame/data_manager.hpp"
#include "frame/require.hpp"
#include "frame/singleton.hpp"
#include "runtime/audio/audio_source.hpp"
#include "runtime/core/object.hpp"

namespace QelTemplate {

rt::Ref<SoundManager> SoundManager::instance;

void SoundManager::awake() {
    if (register_persistent(*this)) Construct();
}

void SoundManager::Construct() {
    const bool mute = !require(DataManager::instance, "DataManager").sound;
    for (Sound& sound : sounds) {
        // Set up before it is added, so that an autoPlay source starts as soon as it is enabled, and
        // already at the stored switch's volume: starting loud and muting a frame later is heard.
        auto source = std::make_unique<rt::AudioSource>();
        source->clip = sound.clip;
        source->volume = mute ? 0.0f : sound.volume;
        source->pitch = sound.pitch;
        source->loop = sound.loop;
        source->play_on_awake = sound.autoPlay;
        sound.source = static_cast<rt::AudioSource*>(&object().add_component(std::move(source)));
    }
    AllSound(mute);
}

void SoundManager::Play(const std::string& name) {
    for (Sound& sound : sounds)
        if (sound.name == name) {
            if (sound.source) sound.source->play();
            return;
        }
}

void PlaySound(std::string_view name) {
    if (SoundManager* manager = SoundManager::instance.get()) manager->Play(std::string(name));
}

void SoundManager::AllSound(bool mute) {
    for (Sound& sound : sounds)
        if (sound.source) sound.source->volume = mute ? 0.0f : sound.volume;
}

}  // namespace QelTemplate
