// The UI service: the screen and the canvas scale, the draw order, hit testing, and the pointer dispatch
// that turns rt::Input's pointer into press, drag, release and click notifications once per frame (an
// Input system, before any update(), so the joystick sees a press in the frame it happens).
//
// Canvas units: the reference resolution is 1080 x 1920. The canvas is scaled to the screen by a blend of
// the width and height ratios (match 0 follows the width, 1 the height, blended in log space), so its size
// in canvas units is the screen size divided by canvas_scale(); at a 9:16 screen it is exactly 1080 x 1920.
// A screen wider than tall uses the landscape match instead (1 unless set: it follows the height), so a
// layout made for portrait keeps its full height and gains room at the sides instead of squeezing
// its rows into one another.
// Pointer positions fed to rt::Input are canvas units with the origin top left (screen_to_canvas).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "runtime/core/ref.hpp"
#include "runtime/core/world.hpp"
#include "runtime/ui/pointer.hpp"
#include "runtime/ui/rect_transform.hpp"

namespace rt {

class Canvas;
class Graphic;
class Joystick;

// One entry of the draw list, back to front, with what its fade groups make of it.
struct UiItem {
    Component* component = nullptr;  // a Graphic, a ProgressBar or a Joystick
    float alpha = 1.0f;              // product of the fade groups above it (the graphic's own colour apart)
    bool blocks_raycasts = true;
    bool interactable = true;
    RectPlacement placement;
    std::array<glm::vec2, 4> corners{};  // as RectTransform::world_corners
};

struct PressResult {
    bool ok = false;
    std::string reason;  // why not, when !ok
    explicit operator bool() const { return ok; }
};

class UiService : public Service {
  public:
    static constexpr glm::vec2 reference_resolution{1080.0f, 1920.0f};

    explicit UiService(World& world);

    // --- screen and scale
    // The screen the UI lays out on and takes pointers in (window units); an input, noted for a replay.
    void set_screen_size(glm::vec2 pixels);
    glm::vec2 screen_size() const { return screen_size_; }
    void set_match_width_or_height(float match);
    float match_width_or_height() const { return match_; }
    void set_landscape_match(float match);
    float landscape_match() const { return landscape_match_; }
    // Screen pixels per canvas unit.
    float canvas_scale() const;
    // The screen in canvas units.
    glm::vec2 canvas_size() const { return screen_size_ / canvas_scale(); }
    glm::vec2 screen_to_canvas(glm::vec2 pixels) const { return pixels / canvas_scale(); }
    glm::vec2 canvas_to_screen(glm::vec2 units) const { return units * canvas_scale(); }

    // Lays the UI out on a picture of `pixels` while it lives (the window's framebuffer, which a high
    // density display makes larger than the window, or an off-screen picture), and on the screen again
    // after. Drawing is no input: nothing is noted, and between frames the UI has one size.
    class DrawingAt {
      public:
        DrawingAt(UiService& ui, glm::vec2 pixels);
        ~DrawingAt();
        DrawingAt(const DrawingAt&) = delete;
        DrawingAt& operator=(const DrawingAt&) = delete;

      private:
        UiService& ui_;
        glm::vec2 screen_;
    };

    // --- draw order and hit testing
    // Every active, enabled graphic, screen-space progress bar and joystick, back to front.
    std::vector<UiItem> draw_list() const;
    // The topmost graphic that takes presses at a point (canvas units, origin top left): a raycast target
    // (invisible ones included) not under a fade group that lets presses through.
    Graphic* raycast(glm::vec2 point) const;
    // The object that a press at `point` reaches: the nearest object at or above the topmost graphic with
    // an enabled PointerHandler; nullptr when nothing is hit or the graphic hit has no handler above it.
    Object* hit_test(glm::vec2 point) const;

    // --- automation
    // Press and release on the object's handler (on it, else the first in its children) as a pointer at
    // its centre would, at once. Fails for an object not shown (inactive or fully faded) or without one.
    PressResult press(Object& target);
    // Press and release at a point, at once, to whatever hit_test finds there.
    PressResult tap(glm::vec2 point);
    // Holds every joystick at (h, v) until cleared; it outlives scene loads. (0, 0) clears it.
    void set_stick_override(float h, float v);
    void clear_stick_override() { set_stick_override(0.0f, 0.0f); }
    std::optional<glm::vec2> stick_override() const { return stick_override_; }
    // The first active, enabled joystick, or nullptr.
    Joystick* joystick() const;
    // The object holding the present pointer press, or nullptr.
    Object* pressed_target() const { return pressed_.get(); }

    // Called by canvases.
    void add_canvas(Canvas& canvas);
    void remove_canvas(Canvas& canvas);

  private:
    void dispatch_pointer();
    std::vector<Canvas*> root_canvases() const;
    void send_down(Object& target, const PointerEventData& e);
    void send_drag(Object& target, const PointerEventData& e);
    void send_up_and_click(Object& target, const PointerEventData& e, bool click);

    World& world_;
    glm::vec2 screen_size_ = reference_resolution;
    float match_ = 0.5f;
    float landscape_match_ = 1.0f;
    std::vector<Ref<Canvas>> canvases_;
    Ref<Object> pressed_;
    glm::vec2 press_position_{0.0f};
    std::optional<glm::vec2> stick_override_;
};

}  // namespace rt
