/*
 * Tries SDL's haptic devices in index order and gives the first that can rumble to the world's
 * HapticsService, wrapped in an object that owns the open handle and one count on SDL's haptic
 * subsystem.
 */
#include "runtime/platform/sdl_haptics.hpp"

#include <SDL2/SDL.h>

#include <memory>

#include "runtime/platform/haptics/haptics_service.hpp"

namespace rt {

namespace {

constexpr float rumble_strength = 0.6f;

class SdlRumble : public HapticDevice {
  public:
    explicit SdlRumble(SDL_Haptic* haptic) : haptic_(haptic) {}
    ~SdlRumble() override {
        // The handle closes first: releasing the last count shuts the subsystem down.
        SDL_HapticClose(haptic_);
        SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    }
    // A copy would close the same handle and release the subsystem twice.
    SdlRumble(const SdlRumble&) = delete;
    SdlRumble& operator=(const SdlRumble&) = delete;
    std::string name() const override { return "sdl"; }
    void vibrate(int milliseconds) override {
        SDL_HapticRumblePlay(haptic_, rumble_strength, static_cast<Uint32>(milliseconds));
    }

  private:
    SDL_Haptic* haptic_;
};

bool fail(std::string* reason, const std::string& why) {
    if (reason) *reason = why;
    return false;
}

}  // namespace

bool use_sdl_haptics(World& world, std::string* reason) {
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0)
        return fail(reason, std::string("no vibration: ") + SDL_GetError());
    for (int i = 0; i < SDL_NumHaptics(); ++i) {
        SDL_Haptic* haptic = SDL_HapticOpen(i);
        if (!haptic) continue;
        if (SDL_HapticRumbleSupported(haptic) == SDL_TRUE && SDL_HapticRumbleInit(haptic) == 0) {
            // The SdlRumble now owns handle and subsystem count, so this path skips the close and
            // quit below.
            world.service<HapticsService>().set_device(std::make_unique<SdlRumble>(haptic));
            return true;
        }
        SDL_HapticClose(haptic);
    }
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    return fail(reason, "no vibration device");
}

}  // namespace rt
