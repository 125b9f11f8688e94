// The renderer as a world service: draws every frame into the attached window (Phase::Render), and serves
// off-screen captures (CaptureService) for the screenshot tool and automation. Without a window it opens
// a hidden one for captures the first time one is asked for, so captures work wherever a display is.
#pragma once

#include <memory>
#include <string>

#include "runtime/core/world.hpp"
#include "runtime/render/scene_renderer.hpp"

namespace rt {

class Window;

class RenderService : public Service {
  public:
    explicit RenderService(World& world);
    ~RenderService() override;

    // Draws into `window` at the end of every frame from now on; the caller swaps and keeps the window
    // alive until detach() or the world's end.
    void attach(Window& window);
    void detach();
    bool attached() const { return window_ != nullptr; }
    // When false, frames are not drawn into the attached window (captures still work); screenshot runs
    // skip the per-frame cost this way.
    bool draw_each_frame = true;

    // The renderer, creating a hidden context when there is no window. Throws PlatformError when there
    // is no display, std::runtime_error when the renderer cannot start.
    SceneRenderer& renderer();
    // Of the last frame drawn (zeros before the first).
    RenderStats stats() const { return renderer_ ? renderer_->stats() : RenderStats{}; }
    int draw_calls() const { return stats().draw_calls; }

    // Builds the scene's pipelines now (the renderer's prepare_scene) instead of at the second window
    // frame; throws as renderer() does.
    void prepare_scene() { renderer().prepare_scene(); }

    // How much of each picture's resolution the 3D scene is drawn at, for every frame from now on.
    void set_scene_scale(SceneScale scale);

    // Returns "" or why it failed (no display included).
    std::string render_to_png(const std::string& path, int width, int height, Object* camera = nullptr);

  private:
    void draw_frame();

    World& world_;
    Window* window_ = nullptr;
    std::unique_ptr<Window> hidden_;  // declared before the renderer: destroyed after it
    std::unique_ptr<SceneRenderer> renderer_;
    long long window_frames_ = 0;
    SceneScale scene_scale_;
};

}  // namespace rt
