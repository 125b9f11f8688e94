// The browser's vibration: navigator.vibrate through emscripten. A browser or phone without it answers
// that it is not supported, and the pulse is felt nowhere (it is still recorded).
#include "runtime/platform/haptics/haptics_service.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

namespace rt {

#ifdef __EMSCRIPTEN__
namespace {

class BrowserVibration : public HapticDevice {
  public:
    std::string name() const override { return "browser"; }
    void vibrate(int milliseconds) override { emscripten_vibrate(milliseconds); }
};

}  // namespace

std::unique_ptr<HapticDevice> browser_haptic_device() {
    return std::make_unique<BrowserVibration>();
}
#else
std::unique_ptr<HapticDevice> browser_haptic_device() {
    return nullptr;
}
#endif

}  // namespace rt
