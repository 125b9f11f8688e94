/*
 * Scales each group of world labels so its smallest line stays readable, then hides labels that
 * lie behind the camera or under a HUD element. One pass collects the HUD rectangles, finds a
 * single growth factor per group from the labels' rest poses, applies it and records where each
 * label lands on the canvas. A last loop tests those records against the HUD. Hiding sets the
 * scale to zero, which the next pass undoes by writing the scale from the rest pose again.
 */
#include "frame/label_layout.hpp"

#include <algorithm>
#include <string>

#include "frame/screen_point.hpp"
#include "runtime/render/camera.hpp"
#include "runtime/ui/rect_transform.hpp"
#include "runtime/ui/text.hpp"
#include "runtime/ui/ui_service.hpp"

namespace QelTemplate {

namespace {

// About the mean advance of the game's bold font, in lines (its em is the line over 1.15).
constexpr float advance_per_line = 0.62f;

struct Placed {
    rt::Text3D* label;
    glm::vec2 centre, half;  // canvas units
    bool behind;
};

}  // namespace

// Width follows the longest line in characters, height the number of lines: "AB\nCDE" at 10 units
// per line gives 3 * 0.62 * 10 = 18.6 by 20. Empty text still counts as one line, with zero width.
glm::vec2 LabelLayout::extent(const rt::Text3D& label, float line_units) {
    std::size_t lines = 1, longest = 0, run = 0;
    for (char c : label.text) {
        if (c == '\n') {
            ++lines;
            run = 0;
            continue;
        }
        // UTF-8 continuation bytes are part of the character before.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) longest = std::max(longest, ++run);
    }
    return {static_cast<float>(longest) * advance_per_line * line_units,
            static_cast<float>(lines) * line_units};
}

void LabelLayout::late_update() {
    rt::Camera* camera = active_camera(world());
    if (!camera) return;
    auto& ui = world().service<rt::UiService>();
    const float pixels_per_unit = ui.canvas_scale();
    const glm::mat4 inverse_view = glm::inverse(camera->view());
    const glm::vec3 camera_up = glm::normalize(glm::vec3(inverse_view[1]));

    std::vector<rt::ScreenRect> covers;
    for (auto& h : hud)
        if (h && h->active_in_hierarchy())
            if (auto* rect = h->get_component<rt::RectTransform>()) covers.push_back(rect->screen_rect());

    std::vector<Placed> placed;
    for (ReadableLabels* group : world().enabled_components<ReadableLabels>()) {
        rt::Object& owner = group->object();
        std::vector<rt::Text3D*> labels;
        for (auto* t : owner.get_components_in_children<rt::Text3D>())
            if (t->is_active_and_enabled() && !t->text.empty()) labels.push_back(t);
        // How much the group must grow for its smallest line to read.
        float grow = 1.0f;
        for (rt::Text3D* t : labels) {
            rt::Object& o = t->object();
            // try_emplace stores the pose only the first time a label is seen. Later frames
            // measure and scale from that pose, so growth does not compound from frame to frame.
            const Rest& rest =
                rest_.try_emplace(o.serial(), Rest{o.local_position(), o.local_scale()}).first->second;
            rt::Object* parent = o.parent();
            const glm::vec3 at = parent ? parent->transform_point(rest.position) : rest.position;
            glm::vec3 up = camera_up;
            if (!t->billboard) {
                up = o.up();
                if (glm::dot(up, camera_up) < 0) up = -up;
            }
            const float line =
                t->font_size * std::abs(rest.scale.y * (parent ? parent->lossy_scale().y : 1.0f));
            const ScreenPoint a = canvas_point(world(), *camera, at);
            const ScreenPoint b = canvas_point(world(), *camera, at + up * line);
            if (a.behind || b.behind) continue;
            const float pixels = glm::length(a.at - b.at) * pixels_per_unit;
            // With the default limits a 10 px line asks for 1.6, and a 4 px line asks for 4 but is
            // held to 3. Growth starts at 1, so labels never go below their rest size. A line of
            // almost no length is skipped, as its ratio would be meaningless.
            if (pixels > 1e-3f) grow = std::max(grow, std::min(min_pixels / pixels, max_scale));
        }
        for (rt::Text3D* t : labels) {
            rt::Object& o = t->object();
            const Rest& rest = rest_.at(o.serial());
            // Labels of a group spread apart as they grow; sideways the label's own moves stand (a refused
            // purchase shakes its price), as the zones' labels stand centred.
            if (labels.size() > 1) {
                const glm::vec3 spread = rest.position * grow;
                o.set_local_position({o.local_position().x, spread.y, spread.z});
            }
            o.set_local_scale(rest.scale * grow);
            const glm::vec3 at = o.position();
            const ScreenPoint a = canvas_point(world(), *camera, at);
            // Measured after the scale is written, so the box matches the grown label.
            const float line_units = glm::length(
                canvas_point(world(), *camera, at + camera_up * t->font_size * o.lossy_scale().y).at - a.at);
            placed.push_back({t, a.at, extent(*t, line_units) * 0.5f, a.behind});
        }
    }

    for (const Placed& p : placed) {
        bool hidden = p.behind;
        // Boxes overlap when the centres are closer than the summed half sizes on both axes: a
        // label 60 wide and an element 100 wide meet below 80 units.
        for (const rt::ScreenRect& c : covers)
            hidden = hidden || (std::abs(p.centre.x - c.center().x) < p.half.x + c.size().x * 0.5f &&
                                std::abs(p.centre.y - c.center().y) < p.half.y + c.size().y * 0.5f);
        if (hidden) p.label->object().set_local_scale(glm::vec3(0.0f));
    }
}

}  // namespace QelTemplate
