/*
 * Plays voices by stepping a fractional read position through their clips' samples. mix() adds the
 * sound to a buffer, while advance() moves the same positions by time alone; both drop voices that
 * have ended, and playing() reports whether a voice is still in the list.
 */
#include "runtime/audio/mixer.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace rt {

namespace {

// Pitches at or below zero would stall a voice for ever.
constexpr float min_pitch = 0.01f, max_pitch = 8.0f;

// Clip samples read per output frame: a 22050 Hz clip at pitch 2 on a 44100 Hz output gives 1.
double rate_of(const Voice& v, int output_rate) {
    return std::clamp(v.params.pitch, min_pitch, max_pitch) * static_cast<double>(v.clip->sample_rate) /
           output_rate;
}

// Wraps or ends a voice; false when it has ended.
bool settle(Voice& v) {
    const auto size = static_cast<double>(v.clip->samples.size());
    if (v.position < size) return true;
    if (!v.params.loop || size == 0) return false;
    // fmod keeps the fraction and copes with several loops at once: position 250.5 in 100 samples
    // becomes 50.5.
    v.position = std::fmod(v.position, size);
    return true;
}

}  // namespace

Voice* Mixer::find(VoiceId id) {
    for (auto& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

void Mixer::start(VoiceId id, ClipRef clip, VoiceParams params) {
    stop(id);
    if (!clip || clip->samples.empty()) return;
    voices_.push_back({id, std::move(clip), params, 0});
}

void Mixer::stop(VoiceId id) {
    std::erase_if(voices_, [id](const Voice& v) { return v.id == id; });
}

void Mixer::set_params(VoiceId id, VoiceParams params) {
    if (Voice* v = find(id)) v->params = params;
}

bool Mixer::playing(VoiceId id) const {
    return std::any_of(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; });
}

// Adds to `out`, so the caller must fill the buffer beforehand, with zeros for silence.
void Mixer::mix(float* out, std::size_t frames) {
    for (auto& v : voices_) {
        const auto& s = v.clip->samples;
        const std::size_t size = s.size();
        const double step = rate_of(v, output_rate_);
        const float gain = std::max(0.0f, v.params.volume);
        for (std::size_t i = 0; i < frames; ++i) {
            if (!settle(v)) break;
            const auto index = static_cast<std::size_t>(v.position);
            const float frac = static_cast<float>(v.position - static_cast<double>(index));
            const std::size_t next = index + 1 < size ? index + 1 : (v.params.loop ? 0 : index);
            // At its last sample a one-shot voice is interpolated toward 0, as nothing follows it.
            const float a = s[index], b = next == index ? 0.0f : s[next];
            out[i] += gain * (a + (b - a) * frac);
            v.position += step;
        }
    }
    // Settling again removes voices that ended on the buffer's last frame.
    std::erase_if(voices_, [](Voice& v) { return !settle(v); });
    for (std::size_t i = 0; i < frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void Mixer::advance(double seconds) {
    // output_rate_ cancels out: 0.5 s of a 44100 Hz clip at pitch 2 moves 44100 samples.
    for (auto& v : voices_) v.position += seconds * output_rate_ * rate_of(v, output_rate_);
    std::erase_if(voices_, [](Voice& v) { return !settle(v); });
}

std::vector<Voice> Mixer::take_voices() {
    return std::exchange(voices_, {});
}

void Mixer::adopt_voices(std::vector<Voice> voices) {
    for (auto& v : voices) {
        stop(v.id);
        voices_.push_back(std::move(v));
    }
}

}  // namespace rt
