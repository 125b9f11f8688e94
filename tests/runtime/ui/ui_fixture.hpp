// A world with the UI types registered and helpers that build screen trees in code.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "runtime/core/world.hpp"
#include "runtime/reflect/registry.hpp"
#include "runtime/ui/canvas.hpp"
#include "runtime/ui/rect_transform.hpp"
#include "runtime/ui/ui_registration.hpp"
#include "runtime/ui/ui_service.hpp"
#include "tests/support/world_fixture.hpp"

namespace ui_tests {

struct Box {
    glm::vec2 anchor_min{0.5f}, anchor_max{0.5f}, pivot{0.5f}, position{0.0f}, size{100.0f};
};

class UiTest : public testing_support::WorldTest {
  protected:
    UiTest() { rt::register_ui_types(rt::registry()); }

    rt::UiService& ui() { return world->service<rt::UiService>(); }

    rt::Object& canvas(const std::string& name = "Canvas", int sort_order = 0) {
        rt::Object& o = world->create_object(name);
        o.add_component<rt::Canvas>().sort_order = sort_order;
        return o;
    }

    rt::Object& box(rt::Object& parent, const std::string& name, const Box& b) {
        rt::Object& o = world->create_object(name, &parent);
        auto& r = o.add_component<rt::RectTransform>();
        r.anchor_min = b.anchor_min;
        r.anchor_max = b.anchor_max;
        r.pivot = b.pivot;
        r.anchored_position = b.position;
        r.size = b.size;
        return o;
    }

    // A square of `side` centred at `center` (canvas units, origin top left), under a parent that is
    // neither turned nor scaled.
    rt::Object& square(rt::Object& parent, const std::string& name, glm::vec2 center, float side) {
        const rt::ScreenRect p = rt::bounds_of(rt::world_corners_of(parent));
        return box(parent, name,
                   {glm::vec2(0.0f), glm::vec2(0.0f), glm::vec2(0.5f),
                    glm::vec2(center.x - p.min.x, p.max.y - center.y), glm::vec2(side)});
    }

    // A pointer press in one frame and its release in the next.
    void pointer_tap(glm::vec2 down, glm::vec2 up) {
        world->input().queue_pointer_down(down);
        frames(1);
        world->input().queue_pointer_up(up);
        frames(1);
    }
};

}  // namespace ui_tests
