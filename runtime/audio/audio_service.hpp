// The audio service: synthesised clips by resource path, the backend voices play on, the enabled audio
// sources, and a record of every play (what, how loud, when, from which object) that tests and the
// automation state read.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/audio/audio_backend.hpp"
#include "runtime/audio/audio_clip.hpp"
#include "runtime/audio/recipe.hpp"
#include "runtime/core/ref.hpp"
#include "runtime/core/world.hpp"

namespace rt {

class AudioSource;

struct PlayedSound {
    std::uint64_t seq = 0;  // increases by one per play since the world began
    std::string clip;       // "sounds/Coin"
    std::string object;     // the source's object name
    float volume = 0;       // as heard: 0 when the source is muted
    float pitch = 1;
    bool loop = false;
    double time = 0;  // game clock at the play
};

class AudioService : public Service {
  public:
    static constexpr int sample_rate = 44100;
    static constexpr std::size_t max_kept_plays = 4096;

    explicit AudioService(World& world);
    ~AudioService() override;

    // The clip synthesised from content/<resource>.json, made once and cached. Throws ContentError naming
    // the recipe file and the JSON path of a bad value, or the missing file.
    ClipRef clip(std::string_view resource);
    std::size_t cached_clip_count() const { return clips_.size(); }
    // Reads and checks the recipe (throwing as clip() does) without synthesising it: loading stays quick
    // and a bad recipe still stops the load; the samples are made at the first play.
    void check_clip(std::string_view resource);

    // --- backend (headless unless switched)
    AudioBackend& backend() { return *backend_; }
    std::string backend_name() const { return backend_->name(); }
    // Switches to the sound device, keeping the voices now playing. False (with the reason in `reason`
    // and the log) when there is no device; the headless backend then stays.
    bool use_sdl_backend(std::string* reason = nullptr);
    void use_headless_backend();
    void set_backend(std::unique_ptr<AudioBackend> backend);

    // --- voices, for AudioSource
    VoiceId start_voice(ClipRef clip, VoiceParams params);
    void stop_voice(VoiceId id);
    void set_voice_params(VoiceId id, VoiceParams params);
    bool voice_playing(VoiceId id) const;

    // --- sources, registered while enabled
    void add_source(AudioSource& source);
    void remove_source(AudioSource& source);
    // Enabled and alive, in enable order.
    std::vector<AudioSource*> sources() const;

    // --- record of plays
    void record(PlayedSound played);
    // Plays with seq >= cursor (the oldest may have been dropped); pass next_cursor() back next time.
    std::vector<PlayedSound> played_since(std::uint64_t cursor) const;
    std::uint64_t next_cursor() const { return next_seq_; }
    // The plays since the previous take (each play is taken once).
    std::vector<PlayedSound> take_played();

  private:
    void frame(double dt);

    World& world_;
    std::unique_ptr<AudioBackend> backend_;
    const Recipe& recipe(std::string_view resource);

    std::map<std::string, ClipRef, std::less<>> clips_;
    std::map<std::string, Recipe, std::less<>> recipes_;  // checked, not yet synthesised
    std::vector<Ref<AudioSource>> sources_;
    VoiceId next_voice_ = 1;
    std::deque<PlayedSound> played_;
    std::uint64_t next_seq_ = 0;
    std::uint64_t take_cursor_ = 0;
};

}  // namespace rt
