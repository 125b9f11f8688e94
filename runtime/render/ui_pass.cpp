/*
 * Turns labels, bars and screen widgets into quads in one vertex list and draws them in the order
 * they were added. draw_world() and draw_screen() each fill vertices_ and runs_ through quad() and
 * end with flush(), which uploads, draws and empties both lists. A run is a stretch of quads with
 * the set of sprites it uses; program_for() finds or builds a shader program covering that set.
 * After prepare_every_sprite() one program stands in for the narrower ones.
 */
#include "runtime/render/ui_pass.hpp"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "runtime/core/object.hpp"
#include "runtime/core/world.hpp"
#include "runtime/render/ui_shaders.hpp"
#include "runtime/ui/canvas.hpp"
#include "runtime/ui/image.hpp"
#include "runtime/ui/joystick.hpp"
#include "runtime/ui/progress_bar.hpp"
#include "runtime/ui/rect_transform.hpp"
#include "runtime/ui/text.hpp"
#include "runtime/ui/ui_service.hpp"

namespace rt {

namespace {

// Scales the colour's own alpha instead of replacing it: 0.5 under an item alpha of 0.5 gives
// 0.25.
Color with_alpha(Color c, float a) {
    c.a *= a;
    return c;
}

float luminance(Color c) {
    return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
}

// The share of the width that lies left of the anchor; whatever is neither Left nor Right counts
// as centred.
float align_factor(TextAlignment a) {
    return a == TextAlignment::Left ? 0.0f : a == TextAlignment::Right ? 1.0f : 0.5f;
}

// A rectangle on a plane: origin at its top left, unit axes right and down, in any space.
struct Frame2 {
    glm::vec3 origin, right, down;
    glm::vec3 at(glm::vec2 p) const { return origin + right * p.x + down * p.y; }
};

}  // namespace

UiPass::SpriteProgram::SpriteProgram(ui_shader::SpriteSet set)
    : sprites(set),
      program("ui", ui_shader::vertex_source, ui_shader::fragment_source(set)),
      u_matrix(program.uniform("u_matrix")),
      u_font(program.uniform("u_font")) {}

UiPass::UiPass() : font_(std::make_unique<Font>(Font::path_from_environment())) {
    // The vertex array records which buffer is bound when the attributes are set, so both binds
    // come first. The 13 floats are position, texture coordinates, colour, then mode, size and
    // radius, in the order quad() writes them.
    glBindVertexArray(vao_.get());
    glBindBuffer(GL_ARRAY_BUFFER, vbo_.get());
    gl::float_attributes({{0, 3}, {1, 2}, {2, 4}, {3, 4}});
    static_assert(ui_shader::floats_per_vertex == 3 + 2 + 4 + 4);
    glBindVertexArray(0);
}

UiPass::~UiPass() = default;

// Destroys the programs built so far, so no reference from program_for() may be held across this
// call.
void UiPass::prepare_every_sprite() {
    if (every_sprite_) return;
    programs_.clear();
    programs_.push_back(std::make_unique<SpriteProgram>(ui_shader::SpriteSet::all()));
    every_sprite_ = true;
}

std::vector<ui_shader::SpriteSet> UiPass::program_sprites() const {
    std::vector<ui_shader::SpriteSet> sets;
    for (const auto& p : programs_) sets.push_back(p->sprites);
    return sets;
}

// Picks the smallest program that covers the set: between fitting ones of 3 and 7 sprites, the one
// of 3. Programs are held by pointer, so a returned reference survives later additions to the
// list, and flush() can compare addresses.
const UiPass::SpriteProgram& UiPass::program_for(ui_shader::SpriteSet sprites) {
    const SpriteProgram* best = nullptr;
    for (const auto& p : programs_)
        if (p->sprites.covers(sprites) && (!best || p->sprites.size() < best->sprites.size())) best = p.get();
    if (best) return *best;
    // Kept apart, every program holds the cheap shapes, so that runs share it whichever they hold.
    if (apart_) sprites |= ui_shader::SpriteSet::shapes();
    programs_.push_back(std::make_unique<SpriteProgram>(sprites));
    return *programs_.back();
}

// Corners run top left, top right, bottom right, bottom left, matching the uvs below. A quad that
// is practically invisible is dropped before it can add its sprite to a run and so ask for a
// program.
void UiPass::quad(const glm::vec3 (&c)[4], glm::vec2 uv0, glm::vec2 uv1, Color color, int mode,
                  glm::vec2 size, float radius) {
    if (color.a <= 0.001f) return;
    const ui_shader::SpriteSet sprite = ui_shader::SpriteSet::of_mode(mode);
    // Index in vertices, not floats: after one quad of 6 vertices, 78 / 13 = 6.
    const std::size_t first = vertices_.size() / ui_shader::floats_per_vertex;
    // Kept apart, a quad goes with the run before it only when the same program draws both: plain
    // things and cheap shapes together, or the same costly sprite.
    if (runs_.empty() || (apart_ && runs_.back().sprites.costly() != sprite.costly()))
        runs_.push_back({first, {}});
    // The set grows while quads join the run, which is why the program is chosen in flush() and
    // not here.
    runs_.back().sprites |= sprite;
    const glm::vec2 uvs[4] = {{uv0.x, uv0.y}, {uv1.x, uv0.y}, {uv1.x, uv1.y}, {uv0.x, uv1.y}};
    // Two triangles sharing the diagonal from corner 0 to corner 2.
    for (int i : {0, 1, 2, 0, 2, 3}) {
        const float v[] = {c[i].x,  c[i].y,  c[i].z,  uvs[i].x, uvs[i].y,
                           color.r, color.g, color.b, color.a,  static_cast<float>(mode),
                           size.x,  size.y,  radius};
        vertices_.insert(vertices_.end(), std::begin(v), std::end(v));
    }
}

void UiPass::flush(const FrameContext& frame, const glm::mat4& matrix, bool depth_test) {
    // quad() fills both lists together, so no vertices also means no runs, and the GL state stays
    // untouched.
    if (vertices_.empty()) return;
    glEnable(GL_BLEND);
    // World labels and bars also mark their pixels in the scene's alpha, so the final pass leaves their
    // fine edges alone when it smooths the scene's.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO,
                        depth_test ? GL_ONE_MINUS_SRC_ALPHA : GL_ONE);
    // World quads can be hidden by nearer parts of the scene; the screen UI paints over whatever
    // is there.
    if (depth_test)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    // Quads overlap, often in one plane, like a bar's back and fill. Without depth writes their
    // order alone decides which lies on top.
    glDepthMask(GL_FALSE);
    glBindVertexArray(vao_.get());
    glBindBuffer(GL_ARRAY_BUFFER, vbo_.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)), vertices_.data(),
                 GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, font_->texture());
    // Runs that the same program draws go in one call.
    const std::size_t vertex_count = vertices_.size() / ui_shader::floats_per_vertex;
    // With runs starting at vertices 0, 12 and 30 out of 36, and the first two sharing a program,
    // this draws 0 to 30 and then 30 to 36. program_for() may compile a program on the way.
    for (std::size_t i = 0; i < runs_.size();) {
        const SpriteProgram& p = program_for(runs_[i].sprites);
        std::size_t next = i + 1;
        while (next < runs_.size() && &program_for(runs_[next].sprites) == &p) ++next;
        const std::size_t end = next < runs_.size() ? runs_[next].first_vertex : vertex_count;
        p.program.use();
        glUniformMatrix4fv(p.u_matrix, 1, GL_FALSE, glm::value_ptr(matrix));
        glUniform1i(p.u_font, 0);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(runs_[i].first_vertex),
                     static_cast<GLsizei>(end - runs_[i].first_vertex));
        frame.count_draw();
        i = next;
    }
    glBindVertexArray(0);
    // Hands back depth writes and the depth test switched on and blending off, whichever way
    // depth_test was set.
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    vertices_.clear();
    runs_.clear();
}

// Builds the quads in world space, bars before labels, so a label lies over a bar where both pass
// the depth test.
void UiPass::draw_world(const FrameContext& frame) {
    // From the world's lists of enabled components, in creation order (the scene's own order) so that a
    // bar shown again keeps its place among the others.
    auto by_creation = [](const Component* a, const Component* b) {
        // Components on the same object compare equal; the stable sort keeps them in the order the
        // world listed them.
        return a->object().serial() < b->object().serial();
    };
    std::vector<Text3D*> labels = frame.world->enabled_components<Text3D>();
    std::vector<ProgressBar*> bars = frame.world->enabled_components<ProgressBar>();
    // Screen-space bars are left to draw_screen().
    std::erase_if(bars, [](const ProgressBar* b) { return b->screen_space(); });
    std::stable_sort(labels.begin(), labels.end(), by_creation);
    std::stable_sort(bars.begin(), bars.end(), by_creation);

    for (ProgressBar* bar : bars) {
        const Object& o = bar->object();
        // Taken as absolute values, so a mirrored object does not turn its bar inside out.
        const glm::vec3 s = o.lossy_scale();
        const glm::vec2 size = bar->world_size * glm::vec2(std::abs(s.x), std::abs(s.y));
        const glm::vec3 r = frame.camera_right, u = frame.camera_up;
        const glm::vec3 centre = o.position();
        // x0 and x1 are distances from the centre along the camera's right axis; inset trims the
        // top and bottom alone, so callers shorten the sides through x0 and x1.
        auto rect = [&](float x0, float x1, float inset, Color color) {
            const float h = size.y * 0.5f - inset;
            const glm::vec3 corners[4] = {centre + r * x0 + u * h, centre + r * x1 + u * h,
                                          centre + r * x1 - u * h, centre + r * x0 - u * h};
            quad(corners, {0, 0}, {1, 1}, color, ui_shader::sprite_mode("bar"), {x1 - x0, 2 * h});
        };
        // The margin is 16% of the height on all four sides: a 2 x 0.25 bar has 0.04, and a full
        // fill runs from -0.96 to 0.96.
        const float half = size.x * 0.5f, inset = size.y * 0.16f;
        rect(-half, half, 0, bar->back_color);
        if (bar->value() > 0.001f) {
            const float x1 = -half + inset + (size.x - 2 * inset) * bar->value();
            // The fill is never shorter than it is high: at 5% the 2 x 0.25 bar would get 0.096,
            // which is raised to 0.17.
            rect(-half + inset, std::max(x1, -half + inset + (size.y - 2 * inset)), inset, bar->fill_color);
        }
    }

    for (Text3D* label : labels) {
        if (label->text.empty()) continue;
        const Object& o = label->object();
        glm::vec3 right = frame.camera_right, up = frame.camera_up;
        if (!label->billboard) {
            // Read it the right way round from wherever the camera looks.
            right = o.right();
            up = o.up();
            // Each axis is turned on its own. Seen from behind, only right flips, which reverses
            // the winding of the quads, so face culling has to be off.
            if (glm::dot(right, frame.camera_right) < 0) right = -right;
            if (glm::dot(up, frame.camera_up) < 0) up = -up;
        }
        // Only the y scale counts, so an object stretched sideways does not stretch its letters.
        const float size = label->font_size * std::abs(o.lossy_scale().y);
        const float lines = static_cast<float>(font_->line_widths(label->text).size());
        // Centred on the object: the block of lines around its position.
        const glm::vec3 origin = o.position() + up * (0.5f * lines * Font::line_spacing * size);
        // Frame2 measures downwards from the top of the text block, hence the negated up.
        const Frame2 g{origin, right, -up};
        const int mode = ui_shader::text_outlined;
        font_->layout(label->text, size, align_factor(label->alignment), [&](const GlyphQuad& q) {
            const glm::vec3 corners[4] = {g.at(q.min), g.at({q.max.x, q.min.y}), g.at(q.max),
                                          g.at({q.min.x, q.max.y})};
            quad(corners, q.uv_min, q.uv_max, label->color, mode, {1, 1});
        });
    }
    flush(frame, frame.view_projection, true);
}

// Works in canvas units with the origin at the top left and y pointing down. Items are painted in
// draw-list order over the optional vignette, later ones on top.
void UiPass::draw_screen(const FrameContext& frame, float vignette) {
    auto& ui = frame.world->service<UiService>();
    const glm::vec2 canvas = ui.canvas_size();
    if (vignette > 0.001f) {
        const glm::vec3 corners[4] = {{0, 0, 0}, {canvas.x, 0, 0}, {canvas.x, canvas.y, 0}, {0, canvas.y, 0}};
        quad(corners, {0, 0}, {1, 1}, Color{0, 0, 0, std::min(1.0f, vignette)}, ui_shader::vignette, canvas);
    }
    for (const UiItem& item : ui.draw_list()) {
        Component* c = item.component;
        // An entry may have no component, or one that is no longer alive, so this check precedes
        // every use of it.
        if (!c || !c->alive() || item.alpha <= 0.001f) continue;
        const Object& o = c->object();
        const auto corners2 = world_corners_of(o);  // bottom left, top left, top right, bottom right
        const RectPlacement placement = placement_of(o);
        // The size before rotation, in the rectangle's own units; the shader gets this while the
        // corners carry the actual placement.
        const glm::vec2 local = placement.max - placement.min;
        const glm::vec3 tl(corners2[1], 0), tr(corners2[2], 0), br(corners2[3], 0), bl(corners2[0], 0);
        // Takes fractions of the rectangle, x from the left and y from the top, and blends the
        // real corners, so parts of a rotated widget turn with it: (0, 1, 0, 1) is the whole of
        // it.
        auto lerp_quad = [&](float x0, float x1, float y0, float y1) {
            auto at = [&](float x, float y) {
                const glm::vec3 top = tl + (tr - tl) * x, bottom = bl + (br - bl) * x;
                return top + (bottom - top) * y;
            };
            return std::array<glm::vec3, 4>{at(x0, y0), at(x1, y0), at(x1, y1), at(x0, y1)};
        };
        auto emit = [&](const std::array<glm::vec3, 4>& q, glm::vec2 uv0, glm::vec2 uv1, Color color,
                        int mode, glm::vec2 size, float radius = 0) {
            const glm::vec3 arr[4] = {q[0], q[1], q[2], q[3]};
            quad(arr, uv0, uv1, color, mode, size, radius);
        };

        // Graphic is tested last as the catch-all: a type derived from it and tested after it
        // would never reach its own branch.
        if (auto* joystick = dynamic_cast<Joystick*>(c)) {
            if (!joystick->visible()) continue;
            const Color color = with_alpha(joystick->color, item.alpha);
            // Placed by centre and radius in canvas coordinates, apart from the item's rectangle
            // and its rotation.
            auto disc = [&](glm::vec2 centre, float radius, const char* sprite, Color col) {
                const glm::vec3 q[4] = {{centre.x - radius, centre.y - radius, 0},
                                        {centre.x + radius, centre.y - radius, 0},
                                        {centre.x + radius, centre.y + radius, 0},
                                        {centre.x - radius, centre.y + radius, 0}};
                quad(q, {0, 0}, {1, 1}, col, ui_shader::sprite_mode(sprite), {2 * radius, 2 * radius});
            };
            disc(joystick->base_center(), joystick->radius, "joystick_base", color);
            // Comes after the base so that it lies on top; a joystick of radius 80 has a knob of
            // 36.
            disc(joystick->knob_center(), joystick->radius * 0.45f, "joystick_knob", color);
        } else if (auto* bar = dynamic_cast<ProgressBar*>(c)) {
            const float radius = local.y * 0.5f;
            emit(lerp_quad(0, 1, 0, 1), {0, 0}, {1, 1}, with_alpha(bar->back_color, item.alpha),
                 ui_shader::sprite_mode("rounded"), local, radius);
            if (bar->value() > 0.001f) {
                // The margin is 14% of the height on every side, but lerp_quad() wants a share of
                // the width: a 200 x 20 bar has 2.8 units, so inset_x is 0.014. The floor on the
                // width avoids dividing by zero.
                const float inset_y = 0.14f, inset_x = inset_y * local.y / std::max(local.x, 1e-3f);
                // Keeps the fill at least as wide as it is high: on the 200 x 20 bar a value of 5%
                // would cover 0.0486 of the width and is raised to 0.072.
                const float x1 = std::max(inset_x + (1 - 2 * inset_x) * bar->value(),
                                          inset_x + (1 - 2 * inset_y) * local.y / std::max(local.x, 1e-3f));
                // Back in canvas units so the corner radius fits: the shortest fill above is 14.4
                // x 14.4 with radius 7.2, a full circle.
                const glm::vec2 fill_size(local.x * (x1 - inset_x), local.y * (1 - 2 * inset_y));
                emit(lerp_quad(inset_x, x1, inset_y, 1 - inset_y), {0, 0}, {1, 1},
                     with_alpha(bar->fill_color, item.alpha), ui_shader::sprite_mode("rounded"), fill_size,
                     fill_size.y * 0.5f);
            }
        } else if (auto* text = dynamic_cast<Text*>(c)) {
            if (text->text.empty()) continue;
            const float width = std::max(local.x, 1e-3f), height = std::max(local.y, 1e-3f);
            // Dividing the edges by the local size gives axes one unit long in the rectangle's own
            // measure, so glyph offsets follow its rotation and scale. The clamps above keep an
            // empty rectangle from dividing by zero.
            const Frame2 f{tl, (tr - tl) / width, (bl - tl) / height};
            const float lines = static_cast<float>(font_->line_widths(text->text).size());
            const float block = lines * Font::line_spacing * text->font_size;
            // Negative when the text is taller than its rectangle, so it spills evenly: height 40
            // and a block of 60 give -10.
            const float top = (height - block) * 0.5f;
            const float a = align_factor(text->alignment);
            const Color color = with_alpha(text->color, item.alpha);
            // White (1.0) is outlined and pure green (0.59) is not; the alpha has no say.
            const int mode = luminance(text->color) > 0.6f ? ui_shader::text_outlined : ui_shader::text;
            font_->layout(text->text, text->font_size, a, [&](const GlyphQuad& q) {
                // Moves the anchor to the left edge, middle or right edge: 0, 100 or 200 for a
                // width of 200. layout() is given the same factor.
                const glm::vec2 o2(width * a, top);
                const glm::vec3 corners[4] = {f.at(q.min + o2), f.at(glm::vec2(q.max.x, q.min.y) + o2),
                                              f.at(q.max + o2), f.at(glm::vec2(q.min.x, q.max.y) + o2)};
                quad(corners, q.uv_min, q.uv_max, color, mode, {1, 1});
            });
        } else if (auto* image = dynamic_cast<Image*>(c)) {
            const float fill = image->fill_amount();
            if (fill <= 0.0f) continue;
            // Crops instead of squeezing: at 0.25 the left quarter is drawn with u from 0 to 0.25,
            // while the shader still gets the full size and so keeps the whole sprite's
            // proportions.
            emit(lerp_quad(0, fill, 0, 1), {0, 0}, {fill, 1}, with_alpha(image->color, item.alpha),
                 ui_shader::sprite_mode(image->sprite), local);
        } else if (auto* graphic = dynamic_cast<Graphic*>(c)) {
            if (!graphic->draws()) continue;
            emit(lerp_quad(0, 1, 0, 1), {0, 0}, {1, 1}, with_alpha(graphic->color, item.alpha),
                 ui_shader::solid, local);
        }
    }
    // Bottom and top are swapped so that y grows downwards. Using the canvas size, not the
    // frame's, keeps the layout independent of the scene's scale.
    flush(frame, glm::ortho(0.0f, canvas.x, canvas.y, 0.0f, -1.0f, 1.0f), false);
}

}  // namespace rt
