// Draws every enabled mesh renderer: all parts of one primitive mesh go into one instanced draw, with
// per-instance transform and colours, so the draw count depends on the kinds of meshes, not on how many
// objects there are. Also reports the floor footprints that blob shadows are drawn under.
//
// Opaque parts are drawn front to back with back faces culled, and the floors (flat parts at ground level,
// which everything else stands on) after everything else, so the depth test rejects hidden floor pixels
// before they are shaded. Mirrored parts (a negative scale) are drawn with the winding turned.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "runtime/render/bone_poses.hpp"
#include "runtime/render/frame_context.hpp"
#include "runtime/render/gl.hpp"
#include "runtime/render/primitive_mesh.hpp"

namespace rt {

class Renderer;

// An oriented ellipse on the floor: centre, two half axes, and how dark its middle is.
struct Footprint {
    glm::vec3 center{0.0f};
    glm::vec2 axis_u{0.5f, 0}, axis_v{0, 0.5f};
    float strength = 0.35f;
};

struct Lighting {
    glm::vec3 direction{0.35f, -0.8f, 0.45f};  // the way the light travels
    glm::vec3 color{1.0f, 0.97f, 0.92f};
    glm::vec3 ambient{0.52f, 0.55f, 0.62f};
};

class MeshPass {
  public:
    MeshPass();
    ~MeshPass();

    // Gathers this frame's instances and shadow footprints.
    void collect(const FrameContext& frame);
    void draw_opaque(const FrameContext& frame, const Lighting& light);
    void draw_transparent(const FrameContext& frame, const Lighting& light);
    const std::vector<Footprint>& footprints() const { return footprints_; }
    int instance_count() const { return instance_count_; }
    int culled_count() const { return culled_count_; }

  private:
    struct Instance {
        float model[16];
        float normal[9];
        float color[4];
        float emission[4];
    };
    struct Entry {
        float depth;  // along the view, from the camera
        bool mirrored;
        Instance instance;
    };
    struct Mesh {
        gl::VertexArray vao = gl::VertexArray::create();
        gl::Buffer vbo = gl::Buffer::create(), ebo = gl::Buffer::create();
        GLsizei index_count = 0;
        std::vector<Entry> opaque, floors, transparent;
    };
    struct Group {
        Mesh* mesh;
        std::size_t first, count;
        bool mirrored;
    };
    // Meshes by key: the shape, and for capsules their height-to-diameter ratio.
    using Key = std::pair<int, float>;
    Mesh& mesh(Key key);
    void add_renderer(const FrameContext& frame, Renderer& r);
    void draw(const FrameContext& frame, const Lighting& light, bool transparent);
    // Appends `list` (sorted) to the frame's instances as one group per winding.
    void add_groups(Mesh& mesh, std::vector<Entry>& list, std::vector<Instance>& all,
                    std::vector<Group>& groups, bool sort);

    gl::Program program_;
    gl::Buffer instance_vbo_ = gl::Buffer::create();
    GLint u_view_proj_ = -1, u_light_dir_ = -1, u_light_color_ = -1, u_ambient_ = -1, u_camera_ = -1;
    std::map<Key, Mesh> meshes_;
    std::vector<Footprint> footprints_;
    PosedMatrices posed_;
    int instance_count_ = 0, culled_count_ = 0;
};

}  // namespace rt
