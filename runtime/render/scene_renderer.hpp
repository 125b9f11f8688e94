// Draws a world as the player sees it: the scene camera's view of every renderer with one directional
// and one ambient light, blob shadows, particles, world-space labels and bars, the vignette, and the
// screen UI on top. Needs a current OpenGL ES 3.0 context. Pictures are drawn off-screen first, so the
// window and a PNG show exactly the same thing.
#pragma once

#include <memory>
#include <string>
#include <vector>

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

// How edges are smoothed. Multisampling on a GPU; on a software rasteriser, where every sample is paid
// for on the CPU, one smoothing step in the final pass instead.
enum class Antialiasing { Automatic, Multisample, SmoothEdges };

struct RenderStats {
    int draw_calls = 0;
    int instances = 0;  // primitive parts drawn
    int shadows = 0;
    int particles = 0;
};

class SceneRenderer {
  public:
    // Throws std::runtime_error when a shader does not build or the font is missing.
    explicit SceneRenderer(World& world);
    ~SceneRenderer();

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
    // What the frames are drawn with (Automatic resolved for this driver).
    Antialiasing antialiasing() const;

  private:
    bool draw(int width, int height, Object* camera, GLuint output);

    World& world_;
    RenderTarget target_;
    std::unique_ptr<MeshPass> meshes_;
    std::unique_ptr<ShadowPass> shadows_;
    std::unique_ptr<ParticlePass> particles_;
    std::unique_ptr<UiPass> ui_;
    std::unique_ptr<FinalPass> final_;
    RenderStats stats_;
    Antialiasing antialiasing_ = Antialiasing::Automatic;
    bool software_ = false;  // the driver rasterises on the CPU
};

// Writes RGBA pixels (top row first) as a PNG. Returns "" or why it failed. An existing file is replaced
// whole; a symbolic link at `path` is replaced itself, its target is never written.
std::string write_png(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba);

}  // namespace rt
