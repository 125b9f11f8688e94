#include "runtime/audio/sdl_backend.hpp"

#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include <SDL2/SDL.h>

namespace rt {

namespace {

// The sound libraries under SDL print their own complaints on standard error while SDL probes for a device
// (eight lines where there is none); SDL's error says the same in one, so they are held back meanwhile.
class QuietStderr {
  public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ < 0) return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved_ = -1;
};

}  // namespace

std::unique_ptr<SdlBackend> SdlBackend::open(int sample_rate, std::string& reason) {
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        reason = std::string("no audio: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlBackend> backend(new SdlBackend());
    SDL_AudioSpec want{};
    want.freq = sample_rate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = &SdlBackend::callback;
    want.userdata = backend.get();
    SDL_AudioSpec have{};
    // Any rate will do (the mixer resamples); SDL converts format and channels for us.
    backend->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (backend->device_ == 0) {
        reason = std::string("no audio device: ") + SDL_GetError();
        // The subsystem stays up: shutting it down joins SDL's device-watch thread, which can take 100 ms
        // of the start-up, and an idle subsystem costs nothing until the process ends.
        return nullptr;
    }
    backend->mixer_.set_output_rate(have.freq);
    SDL_PauseAudioDevice(backend->device_, 0);
    return backend;
}

SdlBackend::~SdlBackend() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);  // waits for a callback in progress
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlBackend::callback(void* self, unsigned char* stream, int bytes) {
    auto& backend = *static_cast<SdlBackend*>(self);
    std::memset(stream, 0, static_cast<std::size_t>(bytes));
    std::lock_guard lock(backend.mutex_);
    backend.mixer_.mix(reinterpret_cast<float*>(stream), static_cast<std::size_t>(bytes) / sizeof(float));
}

void SdlBackend::start(VoiceId id, ClipRef clip, VoiceParams params) {
    std::lock_guard lock(mutex_);
    mixer_.start(id, std::move(clip), params);
}

void SdlBackend::stop(VoiceId id) {
    std::lock_guard lock(mutex_);
    mixer_.stop(id);
}

void SdlBackend::set_params(VoiceId id, VoiceParams params) {
    std::lock_guard lock(mutex_);
    mixer_.set_params(id, params);
}

bool SdlBackend::playing(VoiceId id) const {
    std::lock_guard lock(mutex_);
    return mixer_.playing(id);
}

std::vector<Voice> SdlBackend::take_voices() {
    std::lock_guard lock(mutex_);
    return mixer_.take_voices();
}

void SdlBackend::adopt_voices(std::vector<Voice> voices) {
    std::lock_guard lock(mutex_);
    mixer_.adopt_voices(std::move(voices));
}

}  // namespace rt
