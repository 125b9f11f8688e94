// Draws a world as the player sees it: the scene camera's view of every renderer with one directional
// and one ambient light, blob shadows, particles, world-space labels and bars, the vignette, and the
// screen UI on top. Needs a current OpenGL ES 3.0 context. Pictures are drawn off-screen first, so the
// window and a PNG show exactly the same thing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "runtime/core/color.hpp"
#include "runtime/render/gl.hpp"
#include "runtime/render/render_target.hpp"

namespace rt {

class World;
class Object;
class MeshPass;
class ShadowPass;
class ParticlePass;
class UiPass;
class FinalPass;
struct FrameContext;

// How edges are smoothed. Multisampling on a GPU; on a software rasteriser, where every sample is paid
// for on the CPU, one smoothing step in the final pass instead.
enum class Antialiasing { Automatic, Multisample, SmoothEdges };

struct RenderStats {
    int draw_calls = 0;        // every pass, the final copy included
    glm::ivec2 scene_size{0};  // pixels the 3D scene was drawn at
    int instances = 0;         // primitive parts drawn
    int culled = 0;            // primitive parts left out: wholly outside the view
    int shadows = 0;           // blobs drawn
    int particles = 0;
};

// The share of the picture's pixels the 3D scene is drawn at: the scene goes into the off-screen target
// at this scale and is stretched to the picture in the final pass, while the screen UI is drawn at the
// picture's own resolution afterwards, so text and buttons stay sharp. Pixel work dominates a frame on a
// software rasteriser and grows with the screen: a phone's 3x screen would otherwise shade nine times the
// pixels of its CSS size.
struct SceneScale {
    // 0: automatic, the largest scale up to 1 that keeps the scene within `pixel_budget` pixels.
    float fixed = 0;
    double pixel_budget = default_pixel_budget;
    // A phone-sized screen at 1x or 2x stays whole (540x960 and 720x1280 draw every pixel); a larger
    // or denser one is drawn at about this many 3D pixels.
    static constexpr double default_pixel_budget = 1.0e6;
    // The scene's size in pixels for a picture of width x height (at least 1 x 1).
    glm::ivec2 scene_size(int width, int height) const;
};

class SceneRenderer {
  public:
    // Throws std::runtime_error when a shader does not build or the font is missing. Builds only what the
    // title screen needs (the font); the UI's program is built for the first frame's sprites when it is
    // drawn, and the scene's own pipelines and the final copy follow on prepare_scene().
    explicit SceneRenderer(World& world);
    ~SceneRenderer();

    // Builds the mesh, blob-shadow, particle and final-copy pipelines and the UI program for every sprite
    // (their shaders compile here). Frames drawn before this show the sky colour, the vignette and the
    // screen UI, with a UI program for just their sprites; pictures read back build it first.
    void prepare_scene();
    bool scene_ready() const { return meshes_ != nullptr; }

    // Draws a frame of width x height pixels and copies it to `framebuffer` (0: the window).
    // `camera`: an object with a Camera; null: the scene's first active camera.
    void render(int width, int height, GLuint framebuffer = 0, Object* camera = nullptr);
    // RGBA bytes, top row first; empty when the size cannot be drawn.
    std::vector<unsigned char> render_pixels(int width, int height, Object* camera = nullptr);
    // Renders and writes a PNG, replacing the file. Returns "" or why it failed.
    std::string render_to_png(const std::string& path, int width, int height, Object* camera = nullptr);

    // Of the last frame drawn.
    const RenderStats& stats() const { return stats_; }
    void set_antialiasing(Antialiasing a) { antialiasing_ = a; }
    void set_scene_scale(SceneScale s) { scene_scale_ = s; }
    const SceneScale& scene_scale() const { return scene_scale_; }
    // What the frames are drawn with (Automatic resolved for this driver).
    Antialiasing antialiasing() const;

  private:
    bool draw(int width, int height, Object* camera, GLuint output);
    // A frame before the scene is built: the sky, the vignette and the screen UI, straight into `output`.
    void draw_title(const FrameContext& frame, Color sky, int width, int height, GLuint output,
                    float vignette);

    World& world_;
    RenderTarget target_;
    std::unique_ptr<MeshPass> meshes_;
    std::unique_ptr<ShadowPass> shadows_;
    std::unique_ptr<ParticlePass> particles_;
    std::unique_ptr<UiPass> ui_;
    std::unique_ptr<FinalPass> final_;
    RenderStats stats_;
    Antialiasing antialiasing_ = Antialiasing::Automatic;
    SceneScale scene_scale_;
    bool software_ = false;  // the driver rasterises on the CPU
};

// Writes RGBA pixels (top row first) as a PNG. Returns "" or why it failed. An existing file is replaced
// whole; a symbolic link at `path` is replaced itself, its target is never written.
std::string write_png(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba);

}  // namespace rt
