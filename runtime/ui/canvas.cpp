/*
 * Keeps enabled canvases registered with the UiService and looks up an object's canvas.
 */
#include "runtime/ui/canvas.hpp"

#include "runtime/core/object.hpp"
#include "runtime/core/world.hpp"
#include "runtime/ui/ui_service.hpp"

namespace rt {

void Canvas::on_enable() {
    world().service<UiService>().add_canvas(*this);
}
void Canvas::on_disable() {
    world().service<UiService>().remove_canvas(*this);
}

Canvas* canvas_of(const Object& object) {
    // Overwritten by each enabled canvas further up, so the outermost wins.
    Canvas* found = nullptr;
    for (const Object* o = &object; o; o = o->parent())
        if (auto* c = o->get_component<Canvas>(); c && c->enabled()) found = c;
    return found;
}

}  // namespace rt
