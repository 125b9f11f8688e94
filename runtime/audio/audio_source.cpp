/*
 * Drives one voice per source: play() starts it, sync() keeps it up to date each frame, and stop()
 * or the voice's own end clears it. voice_ is 0 while no voice is held, and sent_ is the parameter
 * set the voice last received.
 */
#include "runtime/audio/audio_source.hpp"

#include "runtime/audio/audio_service.hpp"
#include "runtime/core/object.hpp"
#include "runtime/core/world.hpp"
#include "runtime/reflect/values.hpp"

namespace rt {

VoiceParams AudioSource::params() const {
    return {mute ? 0.0f : volume, pitch, loop};
}

void AudioSource::play() {
    if (!is_active_and_enabled() || clip.empty()) return;
    auto& audio = world().service<AudioService>();
    ClipRef data;
    try {
        // Fetched before stop(), so a clip that fails to load leaves the current voice playing.
        data = audio.clip(clip);
    } catch (const ContentError& e) {
        throw ContentError(
            e.file, e.path,
            std::string(e.what()) + " (the clip of the AudioSource on '" + object().name + "')");
    }
    stop();
    sent_ = params();
    voice_ = audio.start_voice(std::move(data), sent_);
    ++play_count_;
    // The leading 0 is a placeholder sequence number that record() overwrites.
    audio.record({0, clip, object().name, sent_.volume, pitch, loop, world().time().time});
}

void AudioSource::stop() {
    if (voice_ == 0) return;
    // The service may be absent here; voice_ is cleared either way.
    if (auto* audio = world().find_service<AudioService>()) audio->stop_voice(voice_);
    voice_ = 0;
}

bool AudioSource::is_playing() const {
    if (voice_ == 0) return false;
    auto* audio = world().find_service<AudioService>();
    return audio && audio->voice_playing(voice_);
}

void AudioSource::on_enable() {
    world().service<AudioService>().add_source(*this);
    if (play_on_awake) play();
}

void AudioSource::on_disable() {
    stop();
    if (auto* audio = world().find_service<AudioService>()) audio->remove_source(*this);
}

void AudioSource::on_destroy() {
    stop();
}

void AudioSource::sync() {
    if (voice_ == 0) return;
    auto& audio = world().service<AudioService>();
    if (!audio.voice_playing(voice_)) {
        voice_ = 0;
        return;
    }
    const VoiceParams now = params();
    // Compared with what was last sent, so an unchanged source causes no set_params call.
    if (now.volume != sent_.volume || now.pitch != sent_.pitch || now.loop != sent_.loop) {
        audio.set_voice_params(voice_, now);
        sent_ = now;
    }
}

}  // namespace rt
