/*
 * Keeps the sounds of a world running: it turns recipes into cached clips, hands voices to the
 * current backend and logs plays. A recipe may be parsed early by check_clip() and then waits in
 * recipes_ until clip() synthesises it and drops it. Once per frame each live source syncs its
 * voice, and then the backend moves time forward. Sources know their voices by id alone, so the
 * backend can be swapped underneath them.
 */
#include "runtime/audio/audio_service.hpp"

#include <algorithm>

#include "runtime/audio/audio_source.hpp"
#include "runtime/audio/recipe.hpp"
#include "runtime/audio/sdl_backend.hpp"
#include "runtime/audio/synth.hpp"
#include "runtime/content/resources.hpp"

namespace rt {

AudioService::AudioService(World& world) : world_(world), backend_(std::make_unique<HeadlessBackend>()) {
    // After late_update and the effects, so this frame's volume changes reach the voices.
    world.add_system(Phase::LateUpdate, 80, [this](double dt) { frame(dt); });
}

AudioService::~AudioService() = default;

// The reference points into the map and holds until clip() erases the entry. A parse that throws
// stores nothing, so the next call tries again.
const Recipe& AudioService::recipe(std::string_view resource) {
    if (auto it = recipes_.find(resource); it != recipes_.end()) return it->second;
    Recipe parsed = parse_recipe(world_.resources().json(resource), Resources::label(resource));
    return recipes_.emplace(std::string(resource), std::move(parsed)).first->second;
}

void AudioService::check_clip(std::string_view resource) {
    if (!clips_.contains(resource)) recipe(resource);
}

ClipRef AudioService::clip(std::string_view resource) {
    if (auto it = clips_.find(resource); it != clips_.end()) return it->second;
    auto made = std::make_shared<AudioClip>();
    made->resource = std::string(resource);
    made->sample_rate = sample_rate;
    made->samples = synthesise_cached(recipe(resource), sample_rate);
    ClipRef ref = std::move(made);
    clips_.emplace(std::string(resource), ref);
    // Erased only now, because synthesis reads the recipe by reference.
    recipes_.erase(recipes_.find(resource));
    return ref;
}

bool AudioService::use_sdl_backend(std::string* reason) {
    std::string why;
    auto sdl = SdlBackend::open(sample_rate, why);
    if (!sdl) {
        // The caller tells the user in its own words; the detail stays in the log.
        world_.log().info("audio: staying headless (" + why + ")");
        if (reason) *reason = why;
        return false;
    }
    set_backend(std::move(sdl));
    return true;
}

void AudioService::use_headless_backend() {
    set_backend(std::make_unique<HeadlessBackend>());
}

void AudioService::set_backend(std::unique_ptr<AudioBackend> backend) {
    // Voices move over before the assignment below destroys the old backend, or they would be lost
    // with it.
    backend->adopt_voices(backend_->take_voices());
    backend_ = std::move(backend);
}

VoiceId AudioService::start_voice(ClipRef clip, VoiceParams params) {
    // Ids start at 1, which leaves 0 to mean no voice.
    const VoiceId id = next_voice_++;
    backend_->start(id, std::move(clip), params);
    return id;
}

void AudioService::stop_voice(VoiceId id) {
    backend_->stop(id);
}

void AudioService::set_voice_params(VoiceId id, VoiceParams params) {
    backend_->set_params(id, params);
}

bool AudioService::voice_playing(VoiceId id) const {
    return id != 0 && backend_->playing(id);
}

void AudioService::add_source(AudioSource& source) {
    // Removing first prevents a duplicate and puts a source that is enabled again at the end.
    remove_source(source);
    sources_.emplace_back(&source);
}

void AudioService::remove_source(AudioSource& source) {
    std::erase_if(sources_, [&](const Ref<AudioSource>& r) { return r.get() == &source || !r; });
}

std::vector<AudioSource*> AudioService::sources() const {
    std::vector<AudioSource*> out;
    for (auto& r : sources_)
        if (AudioSource* s = r.get()) out.push_back(s);
    return out;
}

void AudioService::record(PlayedSound played) {
    played.seq = next_seq_++;
    played_.push_back(std::move(played));
    while (played_.size() > max_kept_plays) played_.pop_front();
}

std::vector<PlayedSound> AudioService::played_since(std::uint64_t cursor) const {
    std::vector<PlayedSound> out;
    for (auto& p : played_)
        if (p.seq >= cursor) out.push_back(p);
    return out;
}

std::vector<PlayedSound> AudioService::take_played() {
    // After plays 0 to 2 the first take returns all three and moves the cursor to 3. Plays already
    // dropped beyond the kept maximum are not returned.
    auto out = played_since(take_cursor_);
    take_cursor_ = next_seq_;
    return out;
}

void AudioService::frame(double dt) {
    // Parameters are pushed before time advances; a voice that ends in this advance is noticed at
    // the next sync.
    for (AudioSource* s : sources()) s->sync();
    backend_->advance(dt);
}

}  // namespace rt
