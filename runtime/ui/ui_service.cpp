/*
 * Turns the canvases' object trees into one back-to-front list and uses that same list to decide
 * what a pointer hits, so what is on top in drawing is on top for presses too. The list is rebuilt
 * for each query from the present layout and fade groups. Canvases sign themselves in and out, and
 * are held by references that may go empty. Once per frame the pointer state becomes calls on the
 * object remembered from the press, while scripted presses and taps send the same calls within a
 * single call. Screen size, scripted presses and stick overrides are noted with the input, whereas
 * temporary drawing sizes are not.
 */
#include "runtime/ui/ui_service.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/core/object.hpp"
#include "runtime/ui/button.hpp"
#include "runtime/ui/canvas.hpp"
#include "runtime/ui/fade_group.hpp"
#include "runtime/ui/graphic.hpp"
#include "runtime/ui/joystick.hpp"
#include "runtime/ui/progress_bar.hpp"
#include "runtime/ui/rect_transform.hpp"

namespace rt {

namespace {

// Sibling indices from the root down. Compared as vectors they give tree order: {0, 2} comes
// before its child {0, 2, 1}, and both come before {1}.
std::vector<std::size_t> hierarchy_path(const Object& o) {
    std::vector<std::size_t> path;
    for (const Object* at = &o; at; at = at->parent()) path.push_back(at->sibling_index());
    std::reverse(path.begin(), path.end());
    return path;
}

// One pass over the object's components: its enabled groups, combined with those above unless one of
// them ignores its parents.
GroupState apply_groups(const Object& o, const GroupState& inherited) {
    GroupState own;
    bool ignore = false;
    for (auto& c : o.components()) {
        auto* g = dynamic_cast<FadeGroup*>(c.get());
        if (!g || !g->alive() || !g->enabled()) continue;
        own.alpha *= g->alpha();
        own.interactable = own.interactable && g->interactable;
        own.blocks_raycasts = own.blocks_raycasts && g->blocks_raycasts;
        ignore = ignore || g->ignore_parent_groups;
    }
    // Only the groups above are dropped; all enabled groups on this object still combine with one
    // another.
    if (ignore) return own;
    // Alpha multiplies, so 0.5 under 0.5 shows at 0.25, while one false flag anywhere above is
    // enough to switch a flag off.
    return {inherited.alpha * own.alpha, inherited.interactable && own.interactable,
            inherited.blocks_raycasts && own.blocks_raycasts};
}

void collect(const Object& o, const RectPlacement& p, const GroupState& inherited, float canvas_height,
             std::vector<UiItem>& out) {
    // Depth first, with the object's own items ahead of its children's, so children draw over
    // their parent and later siblings over earlier ones. Placement and group state are handed
    // down, which spares each object a walk back to the root.
    const GroupState s = apply_groups(o, inherited);
    for (auto& c : o.components()) {
        if (!c->alive() || !c->enabled()) continue;
        if (dynamic_cast<Graphic*>(c.get()) || dynamic_cast<ProgressBar*>(c.get()))
            out.push_back(
                {c.get(), s.alpha, s.blocks_raycasts, s.interactable, p, corners_of(p, canvas_height)});
    }
    for (auto& child : o.children())
        if (child->alive() && child->active_in_hierarchy())
            collect(*child, child_placement(p, *child), s, canvas_height, out);
}

bool has_handler(const Object& o) {
    for (auto& c : o.components())
        if (c->alive() && c->enabled() && dynamic_cast<PointerHandler*>(c.get())) return true;
    return false;
}

// The object itself wins over its descendants, and an inactive branch is skipped whole.
Object* handler_in_tree(Object& o) {
    if (!o.alive() || !o.active_in_hierarchy()) return nullptr;
    if (has_handler(o)) return &o;
    for (auto& child : o.children())
        if (Object* found = handler_in_tree(*child)) return found;
    return nullptr;
}

template <class Fn>
void each_handler(World& world, Object& target, const char* step, Fn&& fn) {
    // A handler may add or destroy components, which would upset a loop over the live list, so the
    // loop runs over a copy made of references.
    std::vector<Ref<Component>> components;
    for (auto& c : target.components()) components.emplace_back(c.get());
    for (auto& ref : components) {
        Component* c = ref.get();
        // Checked right before each call: a component destroyed or disabled by an earlier handler
        // is passed over.
        if (!c || !c->enabled()) continue;
        if (auto* h = dynamic_cast<PointerHandler*>(c)) world.guarded(*c, step, [&] { fn(*h); });
    }
}

std::string describe_point(glm::vec2 p) {
    return "(" + std::to_string(static_cast<int>(std::lround(p.x))) + ", " +
           std::to_string(static_cast<int>(std::lround(p.y))) + ")";
}

}  // namespace

UiService::UiService(World& world) : world_(world) {
    // The system captures this, so the service must outlive the world's use of it.
    world_.add_system(Phase::Input, 0, [this](double) { dispatch_pointer(); });
}

// ---------------------------------------------------------------- screen

void UiService::set_screen_size(glm::vec2 pixels) {
    // At least one pixel each way, since canvas_scale() takes logarithms of the size and would
    // otherwise meet zero.
    const glm::vec2 size = glm::max(pixels, glm::vec2(1.0f));
    if (size == screen_size_) return;
    world_.input().note({InputEvent::Kind::ScreenSize, size, {}});
    screen_size_ = size;
}

// Writes the size directly instead of calling set_screen_size, which would note it. The old size
// is put back on destruction, so nested instances unwind correctly in reverse order.
UiService::DrawingAt::DrawingAt(UiService& ui, glm::vec2 pixels) : ui_(ui), screen_(ui.screen_size_) {
    ui.screen_size_ = glm::max(pixels, glm::vec2(1.0f));
}

UiService::DrawingAt::~DrawingAt() {
    ui_.screen_size_ = screen_;
}

void UiService::set_match_width_or_height(float match) {
    match_ = std::clamp(match, 0.0f, 1.0f);
}

void UiService::set_landscape_match(float match) {
    landscape_match_ = std::clamp(match, 0.0f, 1.0f);
}

// Logarithms make the blend a weighted geometric mean. A 1080 x 3840 screen at match 0.5 has
// ratios 1 and 2, giving a scale of about 1.414 and a canvas of about 764 x 2715. A square screen
// counts as portrait.
float UiService::canvas_scale() const {
    const float by_width = std::log(screen_size_.x / reference_resolution.x);
    const float by_height = std::log(screen_size_.y / reference_resolution.y);
    const float match = screen_size_.x > screen_size_.y ? landscape_match_ : match_;
    return std::exp(by_width + (by_height - by_width) * match);
}

// ---------------------------------------------------------------- draw order, hit testing

void UiService::add_canvas(Canvas& canvas) {
    // Removing the canvas before appending it keeps a repeated call from listing it twice; emptied
    // references are swept out as well.
    std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return !c || c.get() == &canvas; });
    canvases_.emplace_back(&canvas);
}

void UiService::remove_canvas(Canvas& canvas) {
    std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return !c || c.get() == &canvas; });
}

std::vector<Canvas*> UiService::root_canvases() const {
    struct Entry {
        Canvas* canvas;
        std::vector<std::size_t> path;
    };
    std::vector<Entry> roots;
    for (auto& ref : canvases_) {
        Canvas* c = ref.get();
        // A nested canvas is left out because collect reaches it through the tree above; listing
        // it here too would draw its content twice.
        if (c && c->is_active_and_enabled() && canvas_of(c->object()) == c)
            roots.push_back({c, hierarchy_path(c->object())});
    }
    std::sort(roots.begin(), roots.end(), [](const Entry& a, const Entry& b) {
        if (a.canvas->sort_order != b.canvas->sort_order) return a.canvas->sort_order < b.canvas->sort_order;
        // Equal sort orders fall back to tree order, so the result does not depend on when
        // canvases were added.
        return a.path < b.path;
    });
    std::vector<Canvas*> out;
    for (auto& e : roots) out.push_back(e.canvas);
    return out;
}

std::vector<UiItem> UiService::draw_list() const {
    std::vector<UiItem> out;
    const glm::vec2 size = canvas_size();
    const RectPlacement screen = screen_placement(size);
    for (Canvas* c : root_canvases()) {
        // Groups above the canvas still count.
        GroupState above;
        if (const Object* parent = c->object().parent()) above = group_state(*parent);
        collect(c->object(), screen, above, size.y, out);
    }
    return out;
}

Graphic* UiService::raycast(glm::vec2 point) const {
    const auto items = draw_list();
    const float height = canvas_size().y;
    // Walked from the back of the list, so the first match is the topmost. Progress bars are no
    // Graphic and let presses through.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        auto* g = dynamic_cast<Graphic*>(it->component);
        if (!g || !g->raycast_target || !it->blocks_raycasts) continue;
        if (placement_contains(it->placement, height, point)) return g;
    }
    return nullptr;
}

Object* UiService::hit_test(glm::vec2 point) const {
    Graphic* g = raycast(point);
    // Only the topmost graphic is followed upwards. If no handler is found above it, graphics
    // lying beneath are not tried, so a plain panel shields what it covers.
    for (Object* o = g ? &g->object() : nullptr; o; o = o->parent())
        if (has_handler(*o)) return o;
    return nullptr;
}

// ---------------------------------------------------------------- pointer dispatch

void UiService::send_down(Object& target, const PointerEventData& e) {
    each_handler(world_, target, "on_pointer_down", [&](PointerHandler& h) { h.on_pointer_down(e); });
}

void UiService::send_drag(Object& target, const PointerEventData& e) {
    each_handler(world_, target, "on_pointer_drag", [&](PointerHandler& h) { h.on_pointer_drag(e); });
}

void UiService::send_up_and_click(Object& target, const PointerEventData& e, bool click) {
    // A release handler may destroy or hide the target, so both are checked again before the click
    // goes out.
    Ref<Object> keep(&target);
    each_handler(world_, target, "on_pointer_up", [&](PointerHandler& h) { h.on_pointer_up(e); });
    if (click && keep && target.active_in_hierarchy())
        each_handler(world_, target, "on_pointer_click", [&](PointerHandler& h) { h.on_pointer_click(e); });
}

void UiService::dispatch_pointer() {
    const PointerState& p = world_.input().pointer();
    if (p.pressed) {
        press_position_ = p.position;
        // A press that hits nothing leaves this empty, and the drags and release that follow go
        // nowhere, even if the pointer later moves over a handler.
        pressed_ = hit_test(p.position);
        if (Object* t = pressed_.get()) send_down(*t, {p.position, press_position_});
    } else if (p.held) {
        // Hiding the target pauses its drags, but the release below is still sent, so a handler
        // can end what the press began.
        if (Object* t = pressed_.get(); t && t->active_in_hierarchy())
            send_drag(*t, {p.position, press_position_});
    }
    // Not an else branch: a press and release within one frame must still deliver down, up and
    // click.
    if (p.released) {
        if (Object* t = pressed_.get())
            send_up_and_click(*t, {p.position, press_position_}, hit_test(p.position) == t);
        pressed_.reset();
    }
}

// ---------------------------------------------------------------- automation

PressResult UiService::press(Object& target) {
    // Noted ahead of the checks, so refused presses are recorded too.
    world_.input().note({InputEvent::Kind::Press, {}, target.name});
    // The handler object is used again after send_down has run its code, so destruction is held
    // off for the whole call.
    World::DeferDestruction hold(world_);
    if (!target.alive()) return {false, "the object is destroyed"};
    if (!target.active_in_hierarchy()) return {false, "'" + target.name + "' is not shown (inactive)"};
    if (group_state(target).alpha <= 0.0f) return {false, "'" + target.name + "' is not shown (faded out)"};
    Object* handler = handler_in_tree(target);
    if (!handler) return {false, "'" + target.name + "' has no button or other press handler"};
    // Only an enabled button can refuse; with a disabled one, the press goes to whichever other
    // handler matched on the object.
    if (auto* b = handler->get_component<Button>(); b && b->enabled() && !b->is_interactable())
        return {false, "'" + handler->name + "' is not interactable"};
    // The position is only reported to the handlers. No hit test is made, so an object covered by
    // another can still be pressed this way, unlike with tap().
    const glm::vec2 at = bounds_of(world_corners_of(*handler)).center();
    send_down(*handler, {at, at});
    send_up_and_click(*handler, {at, at}, true);
    return {true, ""};
}

PressResult UiService::tap(glm::vec2 point) {
    world_.input().note({InputEvent::Kind::Tap, point, {}});
    World::DeferDestruction hold(world_);
    Object* target = hit_test(point);
    if (!target) return {false, "nothing takes presses at " + describe_point(point)};
    send_down(*target, {point, point});
    // The click is sent without a second hit test, even if the press handler moved something over
    // the point.
    send_up_and_click(*target, {point, point}, true);
    return {true, ""};
}

void UiService::set_stick_override(float h, float v) {
    const std::optional<glm::vec2> before = stick_override_;
    if (h == 0.0f && v == 0.0f)
        stick_override_.reset();
    else
        stick_override_ = glm::vec2(h, v);
    // Noting changes only lets callers set the same value every frame without filling the record.
    // A cleared override is noted as (0, 0), which clears it again when passed back in.
    if (stick_override_ != before)
        world_.input().note({InputEvent::Kind::StickOverride, stick_override_.value_or(glm::vec2(0.0f)), {}});
}

Joystick* UiService::joystick() const {
    return world_.first_enabled<Joystick>();
}

}  // namespace rt
