// The game's named sounds: one audio source per entry on the manager's object, played by exact name and
// muted or unmuted together. A persistent singleton that reads the stored sound switch when created.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/component.hpp"
#include "runtime/core/ref.hpp"

namespace rt {
class AudioSource;
}

namespace QelTemplate {

struct Sound {
    std::string name;
    std::string clip;  // "sounds/<Name>"
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool autoPlay = false;
    rt::Ref<rt::AudioSource> source;  // made by Construct()
};

class SoundManager : public rt::Component {
  public:
    static rt::Ref<SoundManager> instance;

    std::vector<Sound> sounds;

    void awake() override;

    void Construct();
    // The first entry with exactly this name; nothing when there is none.
    void Play(const std::string& name);
    // Every source at volume 0, or at its entry's own volume.
    void AllSound(bool mute);
};

// The one way game code plays a sound: by name through the registered manager, so it is muted with it.
// Nothing happens when no manager is registered or no entry has the name.
void PlaySound(std::string_view name);

}  // namespace QelTemplate
