/*
 * Renders a recipe's tones into float samples and keeps finished clips in the build cache.
 * synthesise sizes a buffer from the recipe's duration, lets render add each tone into it, then
 * applies the overall volume and scales down a mix that is too loud. synthesise_cached hashes the
 * inputs into a key and runs synthesise only when the cache has no entry of the right size. A
 * tone's index seeds its noise, so the order of tones is part of the result.
 */
#include "runtime/audio/synth.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

#include "runtime/content/build_cache.hpp"

namespace rt {

namespace {

constexpr double two_pi = 2 * std::numbers::pi;

// Shapes swing between -1 and 1. The triangle starts at -1, reaches 1 at phase 0.5 and is back at
// 0 at 0.75. Noise has no phase and is made in render; its case only completes the switch.
double oscillator(Wave wave, double phase, double duty) {  // phase in [0, 1)
    switch (wave) {
        case Wave::Sine:
            return std::sin(two_pi * phase);
        case Wave::Square:
            return phase < duty ? 1.0 : -1.0;
        case Wave::Triangle:
            return phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
        case Wave::Saw:
            return 2 * phase - 1;
        case Wave::Noise:
            return 0;
    }
    return 0;
}

// Attack, decay to the sustain level, hold, release to silence at the end of the tone. Stages that do not
// fit the duration are shortened in proportion.
double envelope(const Tone& t, double time) {
    double attack = t.attack, decay = t.decay, release = t.release;
    const double stages = attack + decay + release;
    if (stages > t.duration && stages > 0) {
        // With attack 0.05, decay 0.05 and release 0.1 in a tone of 0.1 s, k is 0.5 and the stages
        // become 0.025, 0.025 and 0.05.
        const double k = t.duration / stages;
        attack *= k, decay *= k, release *= k;
    }
    const double left = t.duration - time;
    double level;
    // The branch order guards the divisions: time is never negative, so being inside the attack or
    // the decay means that stage is longer than zero.
    if (time < attack)
        level = time / attack;
    else if (time < attack + decay)
        level = 1 - (1 - t.sustain) * (time - attack) / decay;
    else
        level = t.sustain;
    // Multiplied in, so the fade starts from the sustain level and not from full.
    if (left < release) level *= std::max(0.0, left / release);
    return level;
}

// Exponential sweep from a to b at fraction u of the tone.
double sweep(double a, double b, double u) {
    // Equal times give equal ratios: 440 to 880 passes about 622 halfway. Both ends must be above
    // zero.
    return a == b ? a : a * std::pow(b / a, u);
}

void render(const Tone& t, std::size_t seed, int rate, std::vector<double>& out) {
    const auto first = static_cast<std::size_t>(std::llround(t.start * rate));
    const auto count = static_cast<std::size_t>(std::llround(t.duration * rate));
    // The + 1 keeps the first tone's state from being zero, which the shifts and xors below could
    // never leave.
    std::uint64_t noise = 0x9E3779B97F4A7C15ull * (seed + 1);
    double phase = 0, filtered = 0;
    // Steady pitch and cutoff are the common case: their per-sample terms are then the same every sample.
    const bool steady_pitch = t.freq == t.freq_end;
    const double steady_step = t.freq / rate;
    const bool steady_cutoff = t.cutoff && *t.cutoff == *t.cutoff_end;
    // The share of the gap to the input that the filter closes per sample: 1000 Hz at a rate of
    // 44100 gives about 0.133.
    const double steady_a = steady_cutoff ? 1 - std::exp(-two_pi * *t.cutoff / rate) : 0;
    // The second test cuts off tones that run past the clip's length, and skips those that start
    // after it.
    for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
        const double time = static_cast<double>(i) / rate;
        const double u = t.duration > 0 ? time / t.duration : 0;
        double sample;
        if (t.wave == Wave::Noise) {
            noise ^= noise << 13, noise ^= noise >> 7, noise ^= noise << 17;
            // The top 53 bits fill a double exactly, giving [0, 1), which is then stretched to
            // [-1, 1).
            sample = static_cast<double>(noise >> 11) / static_cast<double>(1ull << 53) * 2 - 1;
        } else {
            sample = oscillator(t.wave, phase, t.duty);
            // Adding up steps keeps the wave continuous while the pitch sweeps; the next line
            // wraps the phase into the range oscillator expects.
            phase += steady_pitch ? steady_step : sweep(t.freq, t.freq_end, u) / rate;
            phase -= std::floor(phase);
        }
        if (t.cutoff) {
            // One-pole low-pass: enough to turn noise into a whoosh or a thump.
            const double a =
                steady_cutoff ? steady_a : 1 - std::exp(-two_pi * sweep(*t.cutoff, *t.cutoff_end, u) / rate);
            filtered += a * (sample - filtered);
            sample = filtered;
        }
        double gain = t.volume * envelope(t, time);
        if (t.tremolo_depth > 0)
            gain *= 1 - t.tremolo_depth * 0.5 * (1 - std::cos(two_pi * t.tremolo_rate * time));
        out[first + i] += sample * gain;
    }
}

}  // namespace

std::vector<float> synthesise(const Recipe& recipe, int sample_rate) {
    std::vector<double> mix(static_cast<std::size_t>(std::llround(recipe.duration() * sample_rate)), 0.0);
    for (std::size_t i = 0; i < recipe.tones.size(); ++i) render(recipe.tones[i], i, sample_rate, mix);
    double peak = 0;
    for (double& s : mix) {
        s *= recipe.volume;
        peak = std::max(peak, std::abs(s));
    }
    // A peak of 2 gives 0.49, so the loudest sample lands at 0.98. Mixes that already fit, silence
    // included, keep their level.
    const double scale = peak > 1 ? 0.98 / peak : 1.0;
    std::vector<float> out(mix.size());
    std::transform(mix.begin(), mix.end(), out.begin(),
                   [scale](double s) { return static_cast<float>(s * scale); });
    return out;
}

namespace {

// Every value the samples depend on, and this file's build: changing the synthesiser makes other keys.
std::uint64_t synthesis_key(const Recipe& r, int sample_rate) {
    KeyHash h;
    h.add(__FILE__ " " __DATE__ " " __TIME__);
    h.add_value(sample_rate).add_value(r.volume).add_value(r.duration()).add_value(r.tones.size());
    // A new Tone field that affects the sound must be added here, or recipes differing only in it
    // would share a clip.
    for (const Tone& t : r.tones) {
        h.add_value(t.wave).add_value(t.start).add_value(t.duration).add_value(t.freq).add_value(t.freq_end);
        h.add_value(t.volume).add_value(t.attack).add_value(t.decay).add_value(t.sustain).add_value(
            t.release);
        h.add_value(t.duty).add_value(t.tremolo_rate).add_value(t.tremolo_depth);
        h.add_value(t.cutoff.has_value()).add_value(t.cutoff.value_or(0)).add_value(t.cutoff_end.value_or(0));
    }
    return h.value();
}

}  // namespace

std::vector<float> synthesise_cached(const Recipe& recipe, int sample_rate) {
    const std::uint64_t key = synthesis_key(recipe, sample_rate);
    // Must stay the same formula as in synthesise. An entry of another size counts as a miss,
    // which also keeps the copy below within the buffer.
    const auto expected = static_cast<std::size_t>(std::llround(recipe.duration() * sample_rate));
    if (auto bytes = build_cache::load("sounds", key); bytes && bytes->size() == expected * sizeof(float)) {
        std::vector<float> out(expected);
        std::memcpy(out.data(), bytes->data(), bytes->size());
        return out;
    }
    std::vector<float> out = synthesise(recipe, sample_rate);
    const auto* raw = reinterpret_cast<const unsigned char*>(out.data());
    build_cache::store("sounds", key, std::vector<unsigned char>(raw, raw + out.size() * sizeof(float)));
    return out;
}

}  // namespace rt
