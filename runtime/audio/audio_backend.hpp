// Where voices go. The headless backend (the default) plays into nothing but keeps time, so a voice
// ends when game time has covered its clip; the SDL backend plays on the sound device in real time.
#pragma once

#include <string>
#include <vector>

#include "runtime/audio/mixer.hpp"

namespace rt {

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual std::string name() const = 0;
    virtual void start(VoiceId id, ClipRef clip, VoiceParams params) = 0;
    virtual void stop(VoiceId id) = 0;
    virtual void set_params(VoiceId id, VoiceParams params) = 0;
    virtual bool playing(VoiceId id) const = 0;
    // Once per frame with the frame's game time.
    virtual void advance(double seconds) = 0;
    // For a backend switch.
    virtual std::vector<Voice> take_voices() = 0;
    virtual void adopt_voices(std::vector<Voice> voices) = 0;
};

class HeadlessBackend : public AudioBackend {
  public:
    std::string name() const override { return "headless"; }
    void start(VoiceId id, ClipRef clip, VoiceParams params) override {
        mixer_.start(id, std::move(clip), params);
    }
    void stop(VoiceId id) override { mixer_.stop(id); }
    void set_params(VoiceId id, VoiceParams params) override { mixer_.set_params(id, params); }
    bool playing(VoiceId id) const override { return mixer_.playing(id); }
    void advance(double seconds) override { mixer_.advance(seconds); }
    std::vector<Voice> take_voices() override { return mixer_.take_voices(); }
    void adopt_voices(std::vector<Voice> voices) override { mixer_.adopt_voices(std::move(voices)); }
    std::size_t voice_count() const { return mixer_.voice_count(); }

  private:
    Mixer mixer_;
};

}  // namespace rt
