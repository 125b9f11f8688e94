// An audio source: plays its clip on demand or when enabled (play_on_awake), at its volume and pitch,
// once or looping. Changes to volume, pitch, loop and mute reach a playing voice within the frame.
// Disabling the source stops it.
//
// Content: "AudioSource" {clip: "sounds/<Name>", volume, pitch, loop, play_on_awake}
#pragma once

#include <string>

#include "runtime/audio/mixer.hpp"
#include "runtime/core/component.hpp"

namespace rt {

class AudioSource : public Component {
  public:
    std::string clip;  // resource path, "sounds/<Name>"; empty plays nothing
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool play_on_awake = false;
    bool mute = false;  // plays on, silently

    // Starts the clip from its beginning (again, if it was playing). Nothing happens while the source is
    // not active and enabled or has no clip. Throws ContentError when the clip's recipe is missing or bad.
    void play();
    void stop();
    bool is_playing() const;
    int play_count() const { return play_count_; }

    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

    // Pushes changed parameters to the voice and notices its end; called by the AudioService each frame.
    void sync();

  private:
    VoiceParams params() const;

    VoiceId voice_ = 0;
    VoiceParams sent_{};
    int play_count_ = 0;
};

}  // namespace rt
