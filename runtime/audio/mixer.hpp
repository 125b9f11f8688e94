// The mixer: the voices now playing, each a clip at a position with volume, pitch and loop. It renders
// them into a mono float buffer at the output rate (pitch and rate differences by linear resampling), or
// just moves them on by a span of time when nothing is listening.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/audio/audio_clip.hpp"

namespace rt {

using VoiceId = std::uint64_t;

struct VoiceParams {
    float volume = 1;
    float pitch = 1;
    bool loop = false;
};

struct Voice {
    VoiceId id = 0;
    ClipRef clip;
    VoiceParams params;
    double position = 0;  // in clip samples
};

class Mixer {
  public:
    explicit Mixer(int output_rate = 44100) : output_rate_(output_rate) {}

    void start(VoiceId id, ClipRef clip, VoiceParams params);
    void stop(VoiceId id);
    void set_params(VoiceId id, VoiceParams params);
    bool playing(VoiceId id) const;
    std::size_t voice_count() const { return voices_.size(); }

    // Adds every voice into out[0..frames) and moves it on; voices that reach their end stop. The sum is
    // clamped to [-1, 1].
    void mix(float* out, std::size_t frames);
    // Moves every voice on by `seconds` without rendering.
    void advance(double seconds);

    // Hands the voices over to another mixer (a backend switch keeps music playing).
    std::vector<Voice> take_voices();
    void adopt_voices(std::vector<Voice> voices);

    int output_rate() const { return output_rate_; }
    void set_output_rate(int rate) { output_rate_ = rate; }

  private:
    Voice* find(VoiceId id);
    int output_rate_;
    std::vector<Voice> voices_;
};

}  // namespace rt
