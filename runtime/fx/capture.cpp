/*
 * Forwards a capture request to the installed render function once it has checked that one exists
 * and that both sides are within range; refusals come back as text.
 */
#include "runtime/fx/capture.hpp"

namespace rt {

std::string CaptureService::render_to_png(Object* camera, int width, int height,
                                          const std::string& path) const {
    if (!fn_) return "no renderer is running (headless), so nothing can be captured";
    if (width < 1 || height < 1 || width > 8192 || height > 8192)
        return "an image size from 1 to 8192 pixels per side was expected, found " + std::to_string(width) +
               "x" + std::to_string(height);
    return fn_(camera, width, height, path);
}

}  // namespace rt
