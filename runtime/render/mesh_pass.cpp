/*
 * Turns the world's renderers into instanced GL draws in two stages. collect() comes first each
 * frame: it empties the lists kept on the cached meshes, refills them through add_renderer(), and
 * works out the floor footprints. draw_opaque() and draw_transparent() then flatten those lists
 * into one instance buffer and issue a draw per group, so they see whatever the last collect()
 * left. Meshes are built by mesh() on first use and stay cached, which means collect() also needs
 * a current GL context.
 */
#include "runtime/render/mesh_pass.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "runtime/core/object.hpp"
#include "runtime/core/world.hpp"
#include "runtime/fx/fx_service.hpp"
#include "runtime/fx/mesh_renderer.hpp"
#include "runtime/render/bone_poses.hpp"

namespace rt {

namespace {

// Locations 2 to 10 take one row of Instance, in its field order; draw() points them at the
// buffer, so the shader, the struct and that attribute list must change together. v_normal is left
// unnormalised here because interpolation would change its length anyway.
const char* vertex_source = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 i_m0;
layout(location = 3) in vec4 i_m1;
layout(location = 4) in vec4 i_m2;
layout(location = 5) in vec4 i_m3;
layout(location = 6) in vec3 i_n0;
layout(location = 7) in vec3 i_n1;
layout(location = 8) in vec3 i_n2;
layout(location = 9) in vec4 i_color;
layout(location = 10) in vec4 i_emission;
uniform mat4 u_view_proj;
out vec3 v_normal;
out vec3 v_world;
out vec4 v_color;
out vec3 v_emission;
void main() {
    mat4 m = mat4(i_m0, i_m1, i_m2, i_m3);
    vec4 world = m * vec4(a_pos, 1.0);
    v_world = world.xyz;
    v_normal = mat3(i_n0, i_n1, i_n2) * a_normal;
    v_color = i_color;
    v_emission = i_emission.rgb;
    gl_Position = u_view_proj * world;
}
)";

// Soft "wrapped" diffuse and a sky/ground ambient keep shadowed sides bright and readable.
const char* fragment_source = R"(
in vec3 v_normal;
in vec3 v_world;
in vec4 v_color;
in vec3 v_emission;
uniform vec3 u_light_dir;
uniform vec3 u_light_color;
uniform vec3 u_ambient;
uniform vec3 u_camera;
out vec4 frag;
void main() {
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
    float diffuse = max((dot(n, -u_light_dir) + 0.3) / 1.3, 0.0);
    float sky = 0.5 + 0.5 * n.y;
    vec3 ambient = u_ambient * mix(0.68, 1.0, sky);
    vec3 view = normalize(u_camera - v_world);
    float rim = pow(1.0 - max(dot(n, view), 0.0), 3.0) * 0.12;
    vec3 lit = v_color.rgb * (ambient + u_light_color * diffuse * 0.5) + rim + v_emission;
    frag = vec4(min(lit, vec3(1.0)), v_color.a);
}
)";

// Normals use the inverse transpose so that they stay perpendicular under uneven scale: a part
// scaled (2, 1, 1) gets normal factors (0.5, 1, 1). The result is not unit length, which the
// fragment shader's normalize() makes up for.
void fill_instance(float* model, float* normal, const glm::mat4& m) {
    std::memcpy(model, glm::value_ptr(m), sizeof(float) * 16);
    const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(m)));
    std::memcpy(normal, glm::value_ptr(n), sizeof(float) * 9);
}

// The object whose floor footprint a renderer belongs to: a character's rig root (it carries the
// animator or the body), else the renderer's own object.
Object* shadow_owner(Object& o) {
    // The walk starts at the object itself and stops at the nearest match, so a hand under an arm
    // under an animated root resolves to the root, and all such limbs share one footprint.
    for (Object* at = &o; at; at = at->parent())
        for (auto& c : at->components()) {
            if (!c->alive()) continue;
            const std::string type = c->type_name();
            if (type == "Animator" || type == "NavAgent" || type == "Rigidbody") return at;
        }
    return &o;
}

// An axis-aligned box grown point by point. It starts inside out, so the first add() sets both min
// and max; collect() adds eight corners right after creating one, so its size is never read while
// inverted.
struct Bounds {
    glm::vec3 min{1e9f}, max{-1e9f};
    bool character = false;
    void add(glm::vec3 p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
};

}  // namespace

// The uniform lookups rely on program_ being declared before the locations in the class, since
// members are initialised in declaration order.
MeshPass::MeshPass()
    : program_("mesh", vertex_source, fragment_source),
      u_view_proj_(program_.uniform("u_view_proj")),
      u_light_dir_(program_.uniform("u_light_dir")),
      u_light_color_(program_.uniform("u_light_color")),
      u_ambient_(program_.uniform("u_ambient")),
      u_camera_(program_.uniform("u_camera")) {}

MeshPass::~MeshPass() = default;

// Returns the cached mesh for a key, building and uploading it on a miss. The reference stays good
// while further meshes are added because std::map does not move its elements; the Mesh pointers
// held by Group depend on that too.
MeshPass::Mesh& MeshPass::mesh(Key key) {
    auto it = meshes_.find(key);
    if (it != meshes_.end()) return it->second;
    MeshData data;
    switch (static_cast<Shape>(key.first)) {
        case Shape::Box:
            data = make_box();
            break;
        case Shape::Cylinder:
            data = make_cylinder();
            break;
        case Shape::Sphere:
            data = make_sphere();
            break;
        case Shape::Capsule:
            data = make_capsule(key.second);
            break;
    }
    const IndexedMesh shared = share_vertices(data);
    Mesh m;
    m.index_count = static_cast<GLsizei>(shared.indices.size());
    glBindVertexArray(m.vao.get());
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(shared.vertices.size() * sizeof(MeshVertex)),
                 shared.vertices.data(), GL_STATIC_DRAW);
    // The element buffer binding is recorded in the bound vertex array, so this must come after
    // glBindVertexArray; draw() then gets the indices by binding the vertex array alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo.get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(shared.indices.size() * sizeof(unsigned int)), shared.indices.data(),
                 GL_STATIC_DRAW);
    static_assert(sizeof(MeshVertex) == 6 * sizeof(float) &&
                  offsetof(MeshVertex, normal) == 3 * sizeof(float));
    gl::float_attributes({{0, 3}, {1, 3}});
    // The instance attributes are pointed at this frame's rows when drawn (see draw()).
    for (GLuint a = 2; a <= 10; ++a) {
        glEnableVertexAttribArray(a);
        // A divisor of 1 advances the attribute once per instance instead of once per vertex.
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    return meshes_.emplace(key, std::move(m)).first->second;
}

void MeshPass::collect(const FrameContext& frame) {
    // Meshes unused this frame stay cached with empty lists, which add_groups() skips. Clearing a
    // vector keeps its capacity, so steady scenes refill without reallocating.
    for (auto& [key, m] : meshes_) {
        m.opaque.clear();
        m.floors.clear();
        m.transparent.clear();
    }
    footprints_.clear();
    posed_.clear();
    instance_count_ = 0;
    culled_count_ = 0;
    std::map<Object*, Bounds> owners;
    // The map is ordered by pointer value, which can differ from run to run; this list keeps the
    // footprints in the order their owners were first met.
    std::vector<Object*> owner_order;
    for (Renderer* r : frame.world->service<FxService>().renderers()) {
        if (!r->is_active_and_enabled() || !r->model()) continue;
        add_renderer(frame, *r);
        // A renderer that casts no shadow has already been added for drawing; it just leaves its
        // owner's bounds alone. Bounds are also gathered for parts that add_renderer() culled, so
        // a shadow does not shrink when its caster is partly out of view.
        if (!r->cast_shadow) continue;
        Object* owner = shadow_owner(r->object());
        auto [it, fresh] = owners.try_emplace(owner);
        if (fresh) owner_order.push_back(owner);
        Bounds& b = it->second;
        // Set once a renderer sits below its owner, and kept for that owner from then on. A lone
        // object that owns itself stays false and gets a footprint shaped like its box.
        b.character = owner != &r->object() || b.character;
        // Bounds in the owner's yawed frame, so a turned bench gets a turned shadow.
        const glm::vec3 fwd = owner->forward();
        // Yaw is measured from +z toward +x: forward (1, 0, 0) gives 90 degrees. Only position and
        // yaw are undone, so the bounds stay in world units and the size limits below can be read
        // as world distances.
        const float yaw = std::atan2(fwd.x, fwd.z);
        const glm::mat4 to_owner = glm::inverse(glm::translate(glm::mat4(1.0f), owner->position()) *
                                                glm::rotate(glm::mat4(1.0f), yaw, glm::vec3(0, 1, 0)));
        const glm::mat4 m = to_owner * r->object().local_to_world();
        const glm::vec3 lo = r->model()->bounds_min, hi = r->model()->bounds_max;
        // The bits of c pick the corner: 5 gives (hi.x, lo.y, hi.z). All eight are needed because
        // after a rotation the extremes may come from corners other than lo and hi.
        for (int c = 0; c < 8; ++c)
            b.add(glm::vec3(
                m * glm::vec4((c & 1) ? hi.x : lo.x, (c & 2) ? hi.y : lo.y, (c & 4) ? hi.z : lo.z, 1)));
    }
    for (Object* owner : owner_order) {
        const Bounds& b = owners[owner];
        const glm::vec3 size = b.max - b.min;
        const float bottom = owner->position().y + b.min.y;
        // Flat things (floor, zones), floating things and whole walls cast no blob.
        if (size.y < 0.12f || bottom > 0.6f || size.x > 7.0f || size.z > 7.0f) continue;
        const glm::vec3 fwd = owner->forward();
        const float yaw = std::atan2(fwd.x, fwd.z);
        // The owner's x and z axes on the floor, as (world x, world z) pairs. At a yaw of 90
        // degrees u is (0, -1) and v is (1, 0).
        const glm::vec2 u(std::cos(yaw), -std::sin(yaw)), v(std::sin(yaw), std::cos(yaw));
        const glm::vec3 mid = (b.min + b.max) * 0.5f;
        Footprint f;
        f.center = owner->position() + glm::vec3(u.x * mid.x + v.x * mid.z, 0, u.y * mid.x + v.y * mid.z);
        // The small lift keeps the blob from lying in the same plane as the floor. A bottom at 0.5
        // is clamped to 0.3 and gives 0.312; one below ground gives 0.012.
        f.center.y = std::clamp(bottom, 0.0f, 0.3f) + 0.012f;
        glm::vec2 half(size.x * 0.5f + 0.12f, size.z * 0.5f + 0.12f);
        // Characters get a circle, so turning does not change the blob. A body 0.5 wide and 0.3
        // deep has halves 0.37 and 0.27 after the margin, and ends with radius 0.37 * 0.8 = 0.296;
        // small ones stop at 0.28.
        if (b.character) half = glm::vec2(std::max(0.28f, std::max(half.x, half.y) * 0.8f));
        f.axis_u = u * half.x;
        f.axis_v = v * half.y;
        f.strength = b.character ? 0.34f : 0.28f;
        footprints_.push_back(f);
    }
}

// Files each visible part of one renderer under its mesh as an instance. Culling and counting are
// per part, so one renderer can add to both counters.
void MeshPass::add_renderer(const FrameContext& frame, Renderer& r) {
    const glm::mat4 posed = posed_.world_matrix(r.object());
    const glm::vec3 object_scale = r.object().lossy_scale();
    for (const ModelPart& part : r.model()->parts) {
        const glm::mat4 world = posed * part.matrix();
        // Wholly outside the view: the rasteriser would shade its vertices and set up its triangles
        // only to throw them away.
        if (!frame.frustum.may_see_unit_cube(world)) {
            ++culled_count_;
            continue;
        }
        // The other shapes use ratio 0, so each has a single cache entry. A capsule of total scale
        // (0.4, 1, 0.4) gets the mesh for ratio 2.5.
        const float ratio =
            part.shape == Shape::Capsule ? capsule_ratio_key(part.scale * object_scale) : 0.0f;
        Mesh& m = mesh({static_cast<int>(part.shape), ratio});
        Entry entry;
        Instance& inst = entry.instance;
        fill_instance(inst.model, inst.normal, world);
        const Color c = r.resolved_color(part.slot);
        const Color e = r.resolved_color(part.slot, emission_color_property);
        inst.color[0] = c.r, inst.color[1] = c.g, inst.color[2] = c.b, inst.color[3] = c.a;
        inst.emission[0] = e.r, inst.emission[1] = e.g, inst.emission[2] = e.b, inst.emission[3] = 0;
        const glm::vec3 centre(world[3]);
        // Distance along the view direction, not straight-line distance; it serves as the sort key
        // in add_groups().
        entry.depth = glm::dot(centre - frame.camera_position, frame.camera_forward);
        // The determinant is negative for an odd number of negative scales: (-1, 1, 1) is
        // mirrored, while (-1, -1, 1) is merely a half turn and keeps its winding.
        entry.mirrored = glm::determinant(glm::mat3(world)) < 0.0f;
        // The part's height in the world (the unit cube's y extent) and where its top is.
        const float height = std::abs(world[0].y) + std::abs(world[1].y) + std::abs(world[2].y);
        // A slab 0.2 high centred at -0.1 has its top at 0 and counts as floor; centred at 0.1 its
        // top is 0.2 and it does not. Alpha is tested first below, so a see-through floor goes
        // with the transparent parts.
        const bool floor = height <= 0.25f && centre.y + 0.5f * height <= 0.05f;
        (c.a < 0.99f ? m.transparent : floor ? m.floors : m.opaque).push_back(entry);
        ++instance_count_;
    }
}

void MeshPass::draw_opaque(const FrameContext& frame, const Lighting& light) {
    draw(frame, light, false);
}
void MeshPass::draw_transparent(const FrameContext& frame, const Lighting& light) {
    draw(frame, light, true);
}

void MeshPass::add_groups(Mesh& mesh, std::vector<Entry>& list, std::vector<Instance>& all,
                          std::vector<Group>& groups, bool sort) {
    if (list.empty()) return;
    // Stable: parts at the same depth keep the renderers' order, so which of two coplanar faces shows
    // does not depend on what else is in view (or left out of it).
    if (sort)
        std::stable_sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) {
            // Unmirrored entries come first, then nearest first within each winding, which leaves
            // at most two runs for the loop below to cut.
            return a.mirrored != b.mirrored ? b.mirrored : a.depth < b.depth;
        });
    for (std::size_t i = 0; i < list.size();) {
        std::size_t j = i;
        if (sort)
            while (j < list.size() && list[j].mirrored == list[i].mirrored) ++j;
        else
            j = list.size();
        // The group's start is the size of `all` before its rows are appended. Five sorted entries
        // of which two are mirrored become groups of three and two; an unsorted list becomes one
        // group.
        groups.push_back({&mesh, all.size(), j - i, sort && list[i].mirrored});
        for (std::size_t k = i; k < j; ++k) all.push_back(list[k].instance);
        i = j;
    }
}

void MeshPass::draw(const FrameContext& frame, const Lighting& light, bool transparent) {
    std::vector<Instance> all;
    std::vector<Group> groups;
    if (transparent) {
        for (auto& [key, m] : meshes_) add_groups(m, m.transparent, all, groups, false);
    } else {
        for (auto& [key, m] : meshes_) add_groups(m, m.opaque, all, groups, true);
        for (auto& [key, m] : meshes_) add_groups(m, m.floors, all, groups, true);
    }
    // Leaves before any GL state is touched.
    if (all.empty()) return;
    program_.use();
    glUniformMatrix4fv(u_view_proj_, 1, GL_FALSE, glm::value_ptr(frame.view_projection));
    // The shader takes the dot product with this directly, so unit length is what makes a face
    // turned straight to the light reach (1 + 0.3) / 1.3 = 1.
    glUniform3fv(u_light_dir_, 1, glm::value_ptr(glm::normalize(light.direction)));
    glUniform3fv(u_light_color_, 1, glm::value_ptr(light.color));
    glUniform3fv(u_ambient_, 1, glm::value_ptr(light.ambient));
    glUniform3fv(u_camera_, 1, glm::value_ptr(frame.camera_position));
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * sizeof(Instance)), all.data(),
                 GL_STREAM_DRAW);
    if (transparent) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Transparent parts are still hidden by nearer opaque ones, but do not write depth and so
        // cannot cut out what is blended after them.
        glDepthMask(GL_FALSE);
    } else {
        // Primitives are closed: their back faces are always hidden behind their front faces.
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    }
    for (const Group& g : groups) {
        Mesh* m = g.mesh;
        glBindVertexArray(m->vao.get());
        // Attribute pointers capture the buffer bound at that moment, so the instance buffer must
        // be bound before they are set. They are set again per group because the byte offset
        // selects its first row: first = 3 starts at 3 * 132 = 396.
        glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_.get());
        static_assert(sizeof(Instance) == 33 * sizeof(float));
        // Model matrix columns, normal matrix columns, colour, emission: the Instance row as it lies.
        gl::float_attributes({{2, 4, 1},
                              {3, 4, 1},
                              {4, 4, 1},
                              {5, 4, 1},
                              {6, 3, 1},
                              {7, 3, 1},
                              {8, 3, 1},
                              {9, 4, 1},
                              {10, 4, 1}},
                             g.first * sizeof(Instance));
        // The view mirrors z, so outward faces are clockwise; a mirrored part turns them back.
        glFrontFace(g.mirrored ? GL_CCW : GL_CW);
        glDrawElementsInstanced(GL_TRIANGLES, m->index_count, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(g.count));
        frame.count_draw();
    }
    // The last group may have been mirrored, so the winding is put back.
    glFrontFace(GL_CW);
    glBindVertexArray(0);
    if (transparent) {
        // A depth mask left off would also stop later depth clears from working.
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    } else {
        glDisable(GL_CULL_FACE);
    }
}

}  // namespace rt
