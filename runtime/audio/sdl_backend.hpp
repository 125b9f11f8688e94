// Plays voices on the default sound device through SDL: the device's callback thread mixes them, so every
// call here takes the mixer's lock.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "runtime/audio/audio_backend.hpp"

namespace rt {

class SdlBackend : public AudioBackend {
  public:
    // Opens the default output device, or returns null with the reason (no driver, no device, ...).
    static std::unique_ptr<SdlBackend> open(int sample_rate, std::string& reason);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    std::string name() const override { return "sdl"; }
    void start(VoiceId id, ClipRef clip, VoiceParams params) override;
    void stop(VoiceId id) override;
    void set_params(VoiceId id, VoiceParams params) override;
    bool playing(VoiceId id) const override;
    void advance(double) override {}  // the device keeps its own time
    std::vector<Voice> take_voices() override;
    void adopt_voices(std::vector<Voice> voices) override;

  private:
    SdlBackend() = default;
    static void callback(void* self, unsigned char* stream, int bytes);

    std::uint32_t device_ = 0;
    mutable std::mutex mutex_;
    Mixer mixer_;
};

}  // namespace rt
