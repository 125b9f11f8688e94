/*
 * Describes the UI components to the registry, so that content fields can be written into live
 * objects by name. Plain members are bound directly; fields that need clamping, checking or a
 * target outside the component go through loader functions. Those loaders parse the JSON into a
 * local value, then hand it to a setter or to the owning object. Input of the wrong shape is
 * reported through the load context together with what was expected.
 */
#include "runtime/ui/ui_registration.hpp"

#include <string>

#include "runtime/core/object.hpp"
#include "runtime/reflect/bound_methods.hpp"
#include "runtime/reflect/registry.hpp"
#include "runtime/ui/button.hpp"
#include "runtime/ui/canvas.hpp"
#include "runtime/ui/fade_group.hpp"
#include "runtime/ui/graphic.hpp"
#include "runtime/ui/image.hpp"
#include "runtime/ui/joystick.hpp"
#include "runtime/ui/progress_bar.hpp"
#include "runtime/ui/rect_transform.hpp"
#include "runtime/ui/sprites.hpp"
#include "runtime/ui/text.hpp"

namespace rt {

namespace {

using nlohmann::json;

// A number, a float field through a clamping setter.
template <class T>
auto unit_field(void (T::*set)(float)) {
    // The member pointer is captured by value, so one template serves each clamped field. The
    // number is read into a local first and reaches the component only through its setter.
    return [set](T& t, const json& j, LoadContext& ctx) {
        float v = 0;
        load_value(v, j, ctx);
        (t.*set)(v);
    };
}

// The result goes to the object's transform, since RectTransform stores no scale. A number applies
// to all three axes, so 0.5 gives (0.5, 0.5, 0.5); a pair leaves depth alone, so [2, 3] gives (2,
// 3, 1).
void load_scale(RectTransform& r, const json& j, LoadContext& ctx) {
    if (j.is_number()) {
        r.object().set_local_scale(glm::vec3(j.get<float>()));
    } else if (j.is_array() && j.size() == 2) {
        glm::vec2 s;
        load_value(s, j, ctx);
        r.object().set_local_scale(glm::vec3(s, 1.0f));
    } else {
        glm::vec3 s;
        if (!j.is_array()) ctx.fail("a number or an array of 2 or 3 numbers", j);
        load_value(s, j, ctx);
        r.object().set_local_scale(s);
    }
}

void load_rotation(RectTransform& r, const json& j, LoadContext& ctx) {
    if (j.is_number()) {
        // A single number also zeroes the x and y angles, unlike set_rotation, which keeps them.
        r.object().set_local_euler_angles(glm::vec3(0.0f, 0.0f, j.get<float>()));
    } else {
        if (!j.is_array()) ctx.fail("a number (degrees about the screen normal) or an array of 3 numbers", j);
        glm::vec3 e;
        load_value(e, j, ctx);
        r.object().set_local_euler_angles(e);
    }
}

void load_sprite(Image& image, const json& j, LoadContext& ctx) {
    // The type test must come first: get<std::string>() throws on JSON that is not a string.
    if (!j.is_string() || !is_sprite_name(j.get<std::string>())) {
        std::string names;
        for (const auto& n : procedural_sprite_names()) names += (names.empty() ? "" : ", ") + n;
        ctx.fail("a sprite name (\"\" or one of " + names + ")", j);
    }
    image.sprite = j.get<std::string>();
}

}  // namespace

void register_ui_types(Registry& reg) {
    reg.enumeration<TextAlignment>(
        "TextAlignment",
        {{"left", TextAlignment::Left}, {"center", TextAlignment::Center}, {"right", TextAlignment::Right}});
    reg.enumeration<JoystickMode>("JoystickMode",
                                  {{"floating", JoystickMode::Floating}, {"fixed", JoystickMode::Fixed}});

    reg.add<Canvas>("Canvas").field("sort_order", &Canvas::sort_order);
    // Scale and rotation have no member to bind, hence the two loader functions.
    reg.add<RectTransform>("RectTransform")
        .field("anchor_min", &RectTransform::anchor_min)
        .field("anchor_max", &RectTransform::anchor_max)
        .field("pivot", &RectTransform::pivot)
        .field("anchored_position", &RectTransform::anchored_position)
        .field("size", &RectTransform::size)
        .field_fn("scale", load_scale)
        .field_fn("rotation", load_rotation);

    reg.add<Graphic>("Graphic")
        .field("color", &Graphic::color)
        .field("raycast_target", &Graphic::raycast_target);
    reg.add<Image>("Image")
        .inherit("Graphic")
        .field_fn("sprite", load_sprite)
        .field_fn("fill_amount", unit_field(&Image::set_fill_amount));
    // The constructor turns raycast_target off for Text; the field inherited from Graphic lets
    // content turn it on again.
    reg.add<Text>("Text")
        .inherit("Graphic")
        .field("text", &Text::text)
        .field("font_size", &Text::font_size)
        .field("alignment", &Text::alignment);
    // Text3D is no Graphic, so it registers its own color and has no raycast_target.
    reg.add<Text3D>("Text3D")
        .field("text", &Text3D::text)
        .field("font_size", &Text3D::font_size)
        .field("color", &Text3D::color)
        .field("alignment", &Text3D::alignment)
        .field("billboard", &Text3D::billboard);

    reg.add<FadeGroup>("FadeGroup")
        .field_fn("alpha", unit_field(&FadeGroup::set_alpha))
        .field("interactable", &FadeGroup::interactable)
        .field("blocks_raycasts", &FadeGroup::blocks_raycasts)
        .field("ignore_parent_groups", &FadeGroup::ignore_parent_groups);
    // The lambda passes the button's own on_click to the shared loader for bound methods, because
    // the field holds calls rather than a plain value.
    reg.add<Button>("Button")
        .field_fn("on_click", [](Button& b, const json& j, LoadContext& ctx) { load_bound_methods(b.on_click, j, ctx); })
        .field("interactable", &Button::interactable);
    // Going through set_value keeps the range: 1.5 in content is stored as 1.
    reg.add<ProgressBar>("ProgressBar")
        .field_fn("value", unit_field(&ProgressBar::set_value))
        .field("fill_color", &ProgressBar::fill_color)
        .field("back_color", &ProgressBar::back_color)
        .field("world_size", &ProgressBar::world_size);
    // Being a Graphic, the joystick also accepts color and raycast_target from content.
    reg.add<Joystick>("Joystick")
        .inherit("Graphic")
        .field("mode", &Joystick::mode)
        .field("dead_zone", &Joystick::dead_zone)
        .field("handle_range", &Joystick::handle_range)
        .field("snap_x", &Joystick::snap_x)
        .field("snap_y", &Joystick::snap_y)
        .field("radius", &Joystick::radius);
}

}  // namespace rt
