// Off-screen captures for game code and automation, which must not depend on the renderer: the renderer
// installs itself here when it runs; without one, a capture reports that nothing can be drawn.
#pragma once

#include <functional>
#include <string>

#include "runtime/core/world.hpp"

namespace rt {

class CaptureService : public Service {
  public:
    // Renders `camera` (null: the scene's camera) into a width x height image and writes it as PNG to
    // `path`, replacing any file there. Returns "" on success, else why it failed.
    using CaptureFn =
        std::function<std::string(Object* camera, int width, int height, const std::string& path)>;

    explicit CaptureService(World&) {}
    void install(CaptureFn fn) { fn_ = std::move(fn); }
    void uninstall() { fn_ = nullptr; }
    bool available() const { return static_cast<bool>(fn_); }
    std::string render_to_png(Object* camera, int width, int height, const std::string& path) const;

  private:
    CaptureFn fn_;
};

}  // namespace rt
