// Sound recipes: content/sounds/<Name>.json describes a clip as tones and noises placed in time, and the
// synthesiser turns it into samples at start. No audio files ship with the game.
//
// {
//   "volume": 0.8,        overall gain (default 1)
//   "length": 6.4,        clip length in seconds (default: where the last sound ends); a loop repeats exactly
//                         this much, so music gives it
//   "segments": [         single sounds; each starts where the previous one ended unless "start" is given
//     {"wave": "square", "note": "E6" | "freq": 1320, "freq_end": 1760, "duration": 0.1, "start": 0,
//      ...the sound fields below}
//   ],
//   "tracks": [           note sequences: one token per step, "C5", "F#4", "Bb3", "-" (rest), "x" (a hit
//                         without pitch, for noise), ":N" holds a note for N steps ("G5:2")
//     {"wave": "triangle", "step": 0.2, "start": 0, "gate": 0.9, "notes": "C5 E5 G5:2 - C6", ...sound fields}
//   ]
// }
// Sound fields: "volume" (0..2, default 1), "attack", "decay", "release" (seconds, inside the duration),
// "sustain" (level 0..1 after the decay, default 1), "duty" (square waves, 0..1 exclusive, default 0.5),
// "cutoff" and "cutoff_end" (a low-pass filter in Hz, swept over the sound), "tremolo_rate" (Hz) and
// "tremolo_depth" (0..1). Waves: "sine", "square", "triangle", "saw", "noise". A track's "gate" is the part
// of each step a note sounds. Frequency sweeps are exponential, so they sound even.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace rt {

enum class Wave { Sine, Square, Triangle, Saw, Noise };

struct Tone {
    Wave wave = Wave::Sine;
    double start = 0;
    double duration = 0.1;
    double freq = 440;
    double freq_end = 440;
    double volume = 1;
    double attack = 0.005;
    double decay = 0;
    double sustain = 1;
    double release = 0.01;
    double duty = 0.5;
    std::optional<double> cutoff, cutoff_end;
    double tremolo_rate = 0;
    double tremolo_depth = 0;
};

struct Recipe {
    double volume = 1;
    std::optional<double> length;
    std::vector<Tone> tones;  // tracks expanded into one tone per note

    // Where the clip ends: `length`, else the end of the last tone.
    double duration() const;
};

// The longest clip a recipe may describe.
inline constexpr double max_clip_seconds = 30;

// Parses a recipe; every problem is a ContentError naming `file` and the JSON path.
Recipe parse_recipe(const nlohmann::json& json, const std::string& file);

// The frequency of a note name ("A4" is 440 Hz; sharps '#', flats 'b'), or nothing if it is not one.
std::optional<double> note_frequency(std::string_view note);

}  // namespace rt
