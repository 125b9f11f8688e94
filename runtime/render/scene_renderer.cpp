#include "runtime/render/scene_renderer.hpp"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "runtime/content/file_io.hpp"
#include "runtime/core/object.hpp"
#include "runtime/core/world.hpp"
#include "runtime/fx/post_process.hpp"
#include "runtime/render/bone_poses.hpp"
#include "runtime/render/camera.hpp"
#include "runtime/render/final_pass.hpp"
#include "runtime/render/mesh_pass.hpp"
#include "runtime/render/particle_pass.hpp"
#include "runtime/render/shadow_pass.hpp"
#include "runtime/render/ui_pass.hpp"
#include "runtime/ui/ui_service.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBIW_WINDOWS_UTF8
#include <stb_image_write.h>

namespace rt {

namespace {

glm::vec3 rgb(Color c, float k = 1) {
    return glm::vec3(c.r, c.g, c.b) * k;
}

Camera* active_camera(World& world, Object* requested) {
    if (requested)
        if (auto* c = requested->get_component<Camera>()) return c;
    return world.first_enabled<Camera>();
}

Lighting scene_lighting(World& world) {
    Lighting l;
    if (DirectionalLight* d = world.first_enabled<DirectionalLight>()) {
        l.direction = d->object().forward();
        l.color = rgb(d->color, d->intensity);
    }
    if (AmbientLight* a = world.first_enabled<AmbientLight>()) l.ambient = rgb(a->color, a->intensity);
    return l;
}

float vignette_of(World& world, Camera* camera) {
    const PostProcessVolume* volume = camera ? camera->object().get_component<PostProcessVolume>() : nullptr;
    if (!volume || !volume->enabled()) volume = world.first_enabled<PostProcessVolume>();
    return volume && volume->profile().vignette ? volume->profile().vignette->intensity : 0.0f;
}

// The driver's own name. A browser names every WebGL context alike ("WebKit WebGL"); where it offers
// WEBGL_debug_renderer_info the driver underneath is named there, so a browser drawing in software
// (SwiftShader when there is no GPU) is known as such.
std::string renderer_name() {
#ifdef __EMSCRIPTEN__
    constexpr GLenum unmasked_renderer = 0x9246;  // UNMASKED_RENDERER_WEBGL
    if (emscripten_webgl_enable_extension(emscripten_webgl_get_current_context(),
                                          "WEBGL_debug_renderer_info"))
        if (const auto* name = reinterpret_cast<const char*>(glGetString(unmasked_renderer))) return name;
#endif
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name ? name : "";
}

// Clears the bound framebuffer whole: colour to `sky`, depth to the far plane, stencil.
void clear_to(Color sky) {
    glClearColor(sky.r, sky.g, sky.b, 1);
    glClearDepthf(1);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

}  // namespace

glm::ivec2 SceneScale::scene_size(int width, int height) const {
    const double pixels = static_cast<double>(width) * static_cast<double>(height);
    double scale = fixed > 0 ? std::min(1.0, static_cast<double>(fixed))
                             : (pixels > pixel_budget ? std::sqrt(pixel_budget / pixels) : 1.0);
    if (!(scale > 0)) scale = 1.0;
    return {std::max(1, static_cast<int>(std::lround(width * scale))),
            std::max(1, static_cast<int>(std::lround(height * scale)))};
}

SceneRenderer::SceneRenderer(World& world) : world_(world), ui_(std::make_unique<UiPass>()) {
    const std::string renderer = renderer_name();
    software_ = renderer.find("llvmpipe") != std::string::npos ||
                renderer.find("softpipe") != std::string::npos ||
                renderer.find("SwiftShader") != std::string::npos;
}

Antialiasing SceneRenderer::antialiasing() const {
    if (antialiasing_ != Antialiasing::Automatic) return antialiasing_;
    return software_ ? Antialiasing::SmoothEdges : Antialiasing::Multisample;
}

SceneRenderer::~SceneRenderer() = default;

void SceneRenderer::prepare_scene() {
    if (scene_ready()) return;
    ui_->prepare_every_sprite();
    final_ = std::make_unique<FinalPass>();
    shadows_ = std::make_unique<ShadowPass>();
    particles_ = std::make_unique<ParticlePass>();
    meshes_ = std::make_unique<MeshPass>();  // last: scene_ready() means all four are there
}

bool SceneRenderer::draw(int width, int height, Object* camera_object, GLuint output) {
    const bool multisample = antialiasing() == Antialiasing::Multisample;
    const glm::ivec2 scene_size = scene_scale_.scene_size(width, height);
    if (scene_ready() && !target_.ensure(scene_size.x, scene_size.y, multisample)) return false;
    enable_pose_evaluation(world_);
    const UiService::DrawingAt drawing(world_.service<UiService>(),
                                       {static_cast<float>(width), static_cast<float>(height)});

    stats_ = {};
    FrameContext frame;
    frame.world = &world_;
    frame.width = scene_size.x;
    frame.height = scene_size.y;
    frame.draw_calls = &stats_.draw_calls;
    Camera* camera = active_camera(world_, camera_object);
    frame.camera = camera ? &camera->object() : nullptr;
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    frame.view = camera ? camera->view() : camera_view(nullptr);
    frame.projection =
        camera ? camera->projection(aspect) : glm::perspective(glm::radians(50.0f), aspect, 0.3f, 200.0f);
    frame.view_projection = frame.projection * frame.view;
    frame.frustum = Frustum(frame.view_projection);
    const glm::mat4 inv = glm::inverse(frame.view);
    frame.camera_position = glm::vec3(inv[3]);
    frame.camera_right = glm::normalize(glm::vec3(inv[0]));
    frame.camera_up = glm::normalize(glm::vec3(inv[1]));
    frame.camera_forward = -glm::normalize(glm::vec3(inv[2]));

    const Color bg = camera ? camera->background : Color{0.53f, 0.80f, 0.96f, 1};
    const float vignette = std::min(1.0f, vignette_of(world_, camera));
    if (!scene_ready()) {
        draw_title(frame, bg, width, height, output, vignette);
        return true;
    }
    target_.bind_for_drawing();
    clear_to(bg);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    // The view mirrors z (objects look along +z with +x to the right), which turns outward faces clockwise.
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);

    const Lighting light = scene_lighting(world_);
    meshes_->collect(frame);
    meshes_->draw_opaque(frame, light);
    stats_.shadows = shadows_->draw(frame, meshes_->footprints());
    meshes_->draw_transparent(frame, light);
    particles_->draw(frame);
    stats_.instances = meshes_->instance_count();
    stats_.culled = meshes_->culled_count();
    stats_.particles = particles_->particle_count();
    ui_->draw_world(frame);  // labels and bars belong to the scene: they wait for it
    // The vignette lies over the scene and under the screen UI, so it goes on with the final copy.
    final_->draw(target_.scene_texture(), scene_size, width, height, output,
                 vignette > 0.001f ? vignette : 0.0f, target_.samples() == 0, frame);
    ui_->draw_screen(frame, 0.0f);
    glEnable(GL_DEPTH_TEST);
    stats_.scene_size = scene_size;
    return true;
}

void SceneRenderer::draw_title(const FrameContext& frame, Color sky, int width, int height, GLuint output,
                               float vignette) {
    // Nothing of the scene is drawn yet, so there is nothing to copy: the picture is the sky, and the UI
    // lays the vignette (the same falloff the final pass gives) under itself. The title thus waits for
    // one program only; the final pass's is built with the scene's.
    glBindFramebuffer(GL_FRAMEBUFFER, output);
    glViewport(0, 0, width, height);
    clear_to(sky);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    ui_->draw_screen(frame, vignette > 0.001f ? vignette : 0.0f);
    glEnable(GL_DEPTH_TEST);
    stats_.scene_size = {0, 0};
}

void SceneRenderer::render(int width, int height, GLuint framebuffer, Object* camera) {
    draw(width, height, camera, framebuffer);
}

std::vector<unsigned char> SceneRenderer::render_pixels(int width, int height, Object* camera) {
    prepare_scene();
    if (!target_.ensure_picture(width, height)) return {};
    if (!draw(width, height, camera, target_.picture_framebuffer())) return {};
    return target_.read_pixels();
}

std::string SceneRenderer::render_to_png(const std::string& path, int width, int height, Object* camera) {
    const auto pixels = render_pixels(width, height, camera);
    if (pixels.empty())
        return "the driver cannot draw an image of " + std::to_string(width) + "x" + std::to_string(height);
    return write_png(path, width, height, pixels);
}

std::string write_png(const std::string& path, int width, int height,
                      const std::vector<unsigned char>& rgba) {
    if (rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return "internal: pixel buffer does not match the image size";
    std::string png;
    const auto append = [](void* out, void* data, int size) {
        static_cast<std::string*>(out)->append(static_cast<const char*>(data),
                                               static_cast<std::size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4))
        return "cannot encode the image for " + path;
    // Written beside the target under a fresh name, then renamed over it: a symbolic link at the path is
    // replaced, never followed, and a reader never sees half a picture.
    return replace_file(path, png);
}

}  // namespace rt
