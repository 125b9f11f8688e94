/*
 * Connects the scene renderer to the world by a render-phase system and a capture callback. Both
 * reach the renderer through renderer(), which creates it on first use, so construction needs no
 * GL context.
 */
#include "runtime/render/render_service.hpp"

#include "runtime/fx/capture.hpp"
#include "runtime/platform/window.hpp"

namespace rt {

RenderService::RenderService(World& world) : world_(world) {
    world.add_system(Phase::Render, 0, [this](double) { draw_frame(); });
    world.service<CaptureService>().install([this](Object* camera, int w, int h, const std::string& path) {
        return render_to_png(path, w, h, camera);
    });
}

RenderService::~RenderService() {
    // The callback holds `this`, so it is removed first. The renderer then goes before the hidden
    // window, whose context its GL objects may live in.
    if (auto* capture = world_.find_service<CaptureService>()) capture->uninstall();
    renderer_.reset();
    hidden_.reset();
}

void RenderService::attach(Window& window) {
    window_ = &window;
}

void RenderService::detach() {
    window_ = nullptr;
}

SceneRenderer& RenderService::renderer() {
    if (!renderer_) {
        if (!window_ && !hidden_) {
            WindowOptions o;
            o.width = o.height = 16;
            o.hidden = true;
            o.resizable = false;
            o.vsync = false;
            hidden_ = std::make_unique<Window>(o);
        }
        renderer_ = std::make_unique<SceneRenderer>(world_);
        // Hands over a scale that was set before the renderer existed.
        renderer_->set_scene_scale(scene_scale_);
    }
    return *renderer_;
}

void RenderService::set_scene_scale(SceneScale scale) {
    scene_scale_ = scale;
    if (renderer_) renderer_->set_scene_scale(scale);
}

void RenderService::draw_frame() {
    if (!window_ || !draw_each_frame) return;
    const glm::ivec2 size = window_->drawable_size();
    // A window with no area is skipped without counting as a frame.
    if (size.x <= 0 || size.y <= 0) return;
    SceneRenderer& r = renderer();
    // The first window frame shows the title without waiting for the scene's shaders; they compile
    // once it is on the screen.
    if (window_frames_++ > 0) r.prepare_scene();
    r.render(size.x, size.y, 0);
}

std::string RenderService::render_to_png(const std::string& path, int width, int height, Object* camera) {
    try {
        return renderer().render_to_png(path, width, height, camera);
    } catch (const std::exception& e) {
        // Failures while creating the renderer land here too, and become the returned text.
        return e.what();
    }
}

}  // namespace rt
