/*
 * Binds AudioSource to the names content uses for its fields and callable methods. The clip goes
 * through a function rather than a member pointer, because its recipe is checked as the field is
 * read.
 */
#include "runtime/audio/audio_registration.hpp"

#include "runtime/audio/audio_service.hpp"
#include "runtime/audio/audio_source.hpp"

namespace rt {

void register_audio_types(Registry& reg) {
    reg.add<AudioSource>("AudioSource")
        .field_fn("clip",
                  [](AudioSource& s, const nlohmann::json& j, LoadContext& ctx) {
                      if (!j.is_string()) ctx.fail("a clip path \"sounds/<Name>\"", j);
                      s.clip = j.get<std::string>();
                      // An empty path is accepted as no clip and needs no world.
                      if (s.clip.empty()) return;
                      if (!ctx.world()) ctx.fail_message("internal: clips need a world while loading");
                      // Checked now, so a bad recipe stops the load instead of the first play.
                      try {
                          ctx.world()->service<AudioService>().check_clip(s.clip);
                      } catch (const ContentError& e) {
                          // Reported again through the context, with the recipe's own message kept
                          // in the text.
                          ctx.fail_message(std::string("cannot load the sound clip: ") + e.what());
                      }
                  })
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("play_on_awake", &AudioSource::play_on_awake)
        .field("mute", &AudioSource::mute)
        .method("Play", &AudioSource::play)
        .method("Stop", &AudioSource::stop);
}

}  // namespace rt
