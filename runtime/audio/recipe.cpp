/*
 * Turns recipe JSON into one flat list of tones, checking values as it goes. parse_recipe walks
 * the top-level keys and hands each segment or track to its own parser; both append to the same
 * Recipe, a segment one tone and a track one per sounding token. A LoadContext travels down with
 * the value, so a failure names its JSON path, and the parsers count on its fail calls not
 * returning. Whole-recipe checks come last, once the tones are known.
 */
#include "runtime/audio/recipe.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>

#include "runtime/reflect/values.hpp"

namespace rt {

namespace {

// The highest frequency a recipe may ask for, half of 44100 Hz. The bound is fixed and does not
// follow the rate a clip is synthesised at.
constexpr double nyquist = 22050;

const std::pair<const char*, Wave> waves[] = {{"sine", Wave::Sine},
                                              {"square", Wave::Square},
                                              {"triangle", Wave::Triangle},
                                              {"saw", Wave::Saw},
                                              {"noise", Wave::Noise}};

// A value that is not a string and a string not in the table end in the same failure, which must
// not return because there is no wave to give back.
Wave parse_wave(const nlohmann::json& j, const LoadContext& ctx) {
    if (j.is_string())
        for (auto& [name, wave] : waves)
            if (j.get<std::string>() == name) return wave;
    ctx.fail("one of \"sine\", \"square\", \"triangle\", \"saw\", \"noise\"", j);
}

// A number in [lo, hi] (or (lo, hi] when lo is excluded).
double number_in(const nlohmann::json& j, const LoadContext& ctx, double lo, double hi,
                 bool lo_excluded = false) {
    // The type is tested first, since get<double> throws on a non-number. NaN compares false with
    // both bounds, so only the isfinite test stops it.
    if (!j.is_number() || !std::isfinite(j.get<double>()) || j.get<double>() < lo || j.get<double>() > hi ||
        (lo_excluded && j.get<double>() == lo)) {
        std::ostringstream range;
        range << "a number " << (lo_excluded ? "above " : "from ") << lo << (lo_excluded ? " up to " : " to ")
              << hi;
        ctx.fail(range.str(), j);
    }
    return j.get<double>();
}

// The lower bound of 1 matters to the synthesiser: its sweep divides by the start frequency and
// raises the ratio to a power, which zero would break.
double frequency(const nlohmann::json& j, const LoadContext& ctx) {
    return number_in(j, ctx, 1, nyquist);
}

// Needs no range check of its own: the lowest and highest names, Cb0 at about 15.4 Hz and B#9 at
// about 16744 Hz, lie within the bounds of frequency().
double note(const nlohmann::json& j, const LoadContext& ctx) {
    if (j.is_string())
        if (auto f = note_frequency(j.get<std::string>())) return *f;
    ctx.fail("a note name such as \"A4\", \"C#5\" or \"Bb3\"", j);
}

// The fields a segment and a track share. Returns false for keys it does not know.
bool parse_sound_field(Tone& t, const std::string& key, const nlohmann::json& v, const LoadContext& at) {
    if (key == "wave")
        t.wave = parse_wave(v, at);
    else if (key == "volume")
        t.volume = number_in(v, at, 0, 2);
    else if (key == "attack")
        t.attack = number_in(v, at, 0, max_clip_seconds);
    else if (key == "decay")
        t.decay = number_in(v, at, 0, max_clip_seconds);
    else if (key == "sustain")
        t.sustain = number_in(v, at, 0, 1);
    else if (key == "release")
        t.release = number_in(v, at, 0, max_clip_seconds);
    else if (key == "duty")
        t.duty = number_in(v, at, 0, 0.99, true);
    else if (key == "cutoff")
        t.cutoff = frequency(v, at);
    else if (key == "cutoff_end")
        t.cutoff_end = frequency(v, at);
    else if (key == "tremolo_rate")
        t.tremolo_rate = number_in(v, at, 0, 100);
    else if (key == "tremolo_depth")
        t.tremolo_depth = number_in(v, at, 0, 1);
    else if (key == "start")
        t.start = number_in(v, at, 0, max_clip_seconds);
    else
        return false;
    return true;
}

// Used in error messages only. A key added to parse_sound_field has to be added here by hand.
const char* const sound_keys =
    "wave, volume, attack, decay, sustain, release, duty, cutoff, cutoff_end, "
    "tremolo_rate, tremolo_depth, start";

void require_object(const nlohmann::json& j, const LoadContext& ctx, const char* what) {
    if (!j.is_object()) ctx.fail(what, j);
}

void parse_segment(const nlohmann::json& j, const LoadContext& ctx, double previous_end, Recipe& out) {
    require_object(j, ctx, "a segment object {\"wave\", \"freq\" or \"note\", \"duration\", ...}");
    Tone t;
    // Only a default: a "start" key overwrites it in the loop below.
    t.start = previous_end;
    bool has_pitch = false, has_sweep_end = false, has_wave = false;
    for (auto& [key, value] : j.items()) {
        const LoadContext at = ctx.at(key);
        if (key == "freq" || key == "note") {
            // The JSON object yields its keys in sorted order, so when both are given "freq" is
            // taken and the failure points at "note".
            if (has_pitch) at.fail_message("give either \"freq\" or \"note\", not both");
            t.freq = key == "freq" ? frequency(value, at) : note(value, at);
            has_pitch = true;
        } else if (key == "freq_end") {
            t.freq_end = frequency(value, at);
            has_sweep_end = true;
        } else if (key == "duration") {
            t.duration = number_in(value, at, 0, max_clip_seconds, true);
        } else if (parse_sound_field(t, key, value, at)) {
            // Remembered separately because Tone defaults to a sine, so a missing "wave" would not
            // show in the value.
            has_wave = has_wave || key == "wave";
        } else {
            at.fail_message("unknown segment key '" + key + "' (expected freq, note, freq_end, duration, " +
                            sound_keys + ")");
        }
    }
    if (!has_wave) ctx.fail_message("a segment needs a \"wave\"");
    // Noise is exempt because the synthesiser never reads its pitch.
    if (!has_pitch && t.wave != Wave::Noise) ctx.fail_message("a tone needs a \"freq\" or a \"note\"");
    // Without this a steady 880 Hz tone would slide down to 440, the default of freq_end.
    if (!has_sweep_end) t.freq_end = t.freq;
    if (t.cutoff && !t.cutoff_end) t.cutoff_end = t.cutoff;
    if (t.cutoff_end && !t.cutoff) ctx.at("cutoff_end").fail_message("a \"cutoff_end\" needs a \"cutoff\"");
    out.tones.push_back(t);
}

// One token of a track: a note, "-" or "x", with an optional ":N" hold.
struct Step {
    std::optional<double> freq;  // empty for "x"
    bool rest = false;
    int hold = 1;
};

Step parse_token(const std::string& token, bool noise, const LoadContext& ctx, std::size_t index) {
    auto fail = [&](const std::string& why) {
        ctx.fail_message("token " + std::to_string(index + 1) + " '" + token + "' " + why);
    };
    Step s;
    std::string name = token;
    // Splits at the first colon, so "C5:2:3" leaves the count "2:3", which the digit test refuses.
    if (const auto colon = token.find(':'); colon != std::string::npos) {
        name = token.substr(0, colon);
        const std::string count = token.substr(colon + 1);
        // The order protects stoi: it throws on empty text, and at most three digits cannot
        // overflow an int. "007" holds for 7 steps, while "0" is refused.
        if (count.empty() || count.size() > 3 || !std::all_of(count.begin(), count.end(), ::isdigit) ||
            std::stoi(count) < 1)
            fail("holds for a count that is not a whole number from 1 to 999");
        s.hold = std::stoi(count);
    }
    if (name == "-") {
        s.rest = true;
    } else if (name == "x") {
        // Leaves freq empty, so the tone keeps the track's default pitch, which noise ignores.
        if (!noise) fail("is a hit without pitch, which only a noise track can play");
    } else if (auto f = note_frequency(name)) {
        s.freq = f;
    } else {
        fail("is not a note (C, C#, Db ... B with an octave, as in \"A4\"), \"-\" (rest) or \"x\" (hit)");
    }
    return s;
}

void parse_track(const nlohmann::json& j, const LoadContext& ctx, Recipe& out) {
    require_object(j, ctx, "a track object {\"wave\", \"step\", \"notes\", ...}");
    Tone base;
    base.start = 0;
    double step = 0, gate = 0.9;
    // Only remembered in the loop: sorted keys bring "notes" before "step", "start" and "wave",
    // and expanding the tokens needs all of them.
    const nlohmann::json* notes = nullptr;
    bool has_wave = false;
    for (auto& [key, value] : j.items()) {
        const LoadContext at = ctx.at(key);
        if (key == "step")
            step = number_in(value, at, 0, max_clip_seconds, true);
        else if (key == "gate")
            gate = number_in(value, at, 0, 1, true);
        else if (key == "notes")
            notes = &value;
        else if (parse_sound_field(base, key, value, at))
            has_wave = has_wave || key == "wave";
        else
            at.fail_message(std::string("unknown track key '") + key + "' (expected step, gate, notes, " +
                            sound_keys + ")");
    }
    if (!has_wave) ctx.fail_message("a track needs a \"wave\"");
    // Zero can only mean that the key was absent, as number_in refuses it as a value.
    if (step <= 0) ctx.fail_message("a track needs a \"step\" (seconds per token)");
    if (!notes) ctx.fail_message("a track needs \"notes\"");
    const LoadContext at = ctx.at("notes");
    if (!notes->is_string()) at.fail("a string of note tokens such as \"C5 E5 G5:2 -\"", *notes);

    std::istringstream tokens(notes->get<std::string>());
    std::string token;
    double time = base.start;
    for (std::size_t index = 0; tokens >> token; ++index) {
        const Step s = parse_token(token, base.wave == Wave::Noise, at, index);
        const double length = step * s.hold;
        // A rest adds no tone but still moves time on. Rests at the end therefore do not lengthen
        // the clip unless "length" is given.
        if (!s.rest) {
            Tone t = base;
            t.start = time;
            // The gate shortens the sound, not the step. With step 0.2 and gate 0.9, "C5 E5 G5:2 -
            // C6" plays G5 at 0.4 for 0.36 s, rests from 0.8 and plays C6 at 1.0.
            t.duration = length * gate;
            if (s.freq) t.freq = t.freq_end = *s.freq;
            out.tones.push_back(t);
        }
        time += length;
        if (time > max_clip_seconds)
            at.fail_message("the notes run past " + std::to_string(static_cast<int>(max_clip_seconds)) +
                            " s");
    }
}

}  // namespace

// Takes the latest end and not the last tone's, because tracks overlap and segments may set their
// own start. A given length wins even when tones run past it; the synthesiser then cuts them off.
double Recipe::duration() const {
    if (length) return *length;
    double end = 0;
    for (auto& t : tones) end = std::max(end, t.start + t.duration);
    return end;
}

std::optional<double> note_frequency(std::string_view note) {
    static const int semitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (note.size() < 2 || note[0] < 'A' || note[0] > 'G') return std::nullopt;
    int semitone = semitones[note[0] - 'A'];
    std::size_t i = 1;
    if (note[i] == '#')
        ++semitone, ++i;
    else if (note[i] == 'b')
        --semitone, ++i;
    // Exactly one digit must remain, which refuses "A10". The size is compared first, so "C#"
    // stops here before a character past its end is read.
    if (i + 1 != note.size() || note[i] < '0' || note[i] > '9') return std::nullopt;
    // A4 gives (4 + 1) * 12 + 9 = 69, hence 440 Hz. Accidentals may leave the octave: Cb4 gives
    // 59, the same as B3, and B#4 gives 72, the same as C5.
    const int midi = (note[i] - '0' + 1) * 12 + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

Recipe parse_recipe(const nlohmann::json& json, const std::string& file) {
    const LoadContext ctx(nullptr, std::make_shared<IdScope>(IdScope{file, {}}));
    require_object(json, ctx, "a sound recipe {\"segments\": [...], \"tracks\": [...]}");
    Recipe recipe;
    for (auto& [key, value] : json.items()) {
        const LoadContext at = ctx.at(key);
        if (key == "volume") {
            recipe.volume = number_in(value, at, 0, 4);
        } else if (key == "length") {
            recipe.length = number_in(value, at, 0, max_clip_seconds, true);
        } else if (key == "segments" || key == "tracks") {
            if (!value.is_array()) at.fail("an array", value);
            double previous_end = 0;
            for (std::size_t i = 0; i < value.size(); ++i) {
                if (key == "segments") {
                    parse_segment(value[i], at.at(i), previous_end, recipe);
                    // parse_segment appends exactly one tone, so back() is the segment just read.
                    // An explicit start moves the chain too: a segment at 2 lasting 0.5 puts the
                    // next one at 2.5.
                    previous_end = recipe.tones.back().start + recipe.tones.back().duration;
                } else {
                    parse_track(value[i], at.at(i), recipe);
                }
            }
        } else {
            at.fail_message("unknown recipe key '" + key + "' (expected volume, length, segments or tracks)");
        }
    }
    // Reached by empty arrays and by tracks made of rests alone.
    if (recipe.tones.empty())
        ctx.fail_message("the recipe has no sound: give \"segments\" or \"tracks\" with notes");
    // Values that pass their own limits can still add up to too much: start 29 with duration 5
    // ends at 34.
    if (recipe.duration() > max_clip_seconds)
        ctx.fail_message("the clip would last " + std::to_string(recipe.duration()) + " s, more than " +
                         std::to_string(static_cast<int>(max_clip_seconds)));
    return recipe;
}

}  // namespace rt
