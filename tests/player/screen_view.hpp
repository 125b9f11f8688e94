// What the real camera shows, for tests of what a player can see: where a world point lands on the canvas
// (canvas units, origin top left, as taps and the UI use), at the screen size the test sets.
#pragma once

#include <optional>

#include <glm/glm.hpp>

#include "player/kamera_konum.hpp"
#include "runtime/core/object.hpp"
#include "runtime/render/camera.hpp"
#include "runtime/ui/ui_service.hpp"

namespace player_tests {

class ScreenView {
  public:
    explicit ScreenView(rt::World& world) : ui_(world.service<rt::UiService>()) {}

    glm::vec2 canvas() const { return ui_.canvas_size(); }
    // Screen pixels per canvas unit.
    float pixels_per_unit() const { return ui_.canvas_scale(); }
    // Nothing for a point behind the camera.
    std::optional<glm::vec2> at(glm::vec3 world_point) const {
        const rt::Camera* camera = KameraKonum::instance->get_component<rt::Camera>();
        const glm::vec2 screen = ui_.screen_size();
        const glm::vec4 clip =
            camera->projection(screen.x / screen.y) * camera->view() * glm::vec4(world_point, 1.0f);
        if (clip.w <= 1e-4f) return std::nullopt;
        const glm::vec2 ndc(clip.x / clip.w, clip.y / clip.w);
        return glm::vec2((ndc.x + 1.0f) * 0.5f, (1.0f - ndc.y) * 0.5f) * canvas();
    }
    bool on_screen(glm::vec3 world_point) const {
        const auto p = at(world_point);
        return p && p->x >= 0 && p->y >= 0 && p->x <= canvas().x && p->y <= canvas().y;
    }

  private:
    rt::UiService& ui_;
};

}  // namespace player_tests

#include <string>
#include <vector>

#include "runtime/ui/rect_transform.hpp"

namespace player_tests {

// The rectangles of the HUD shown along the top of the game panel, by object, as the player sees them.
inline std::vector<std::pair<std::string, rt::ScreenRect>> top_hud(rt::World& world) {
    std::vector<std::pair<std::string, rt::ScreenRect>> out;
    for (const char* name :
         {"CoinPanel", "StuckCount", "RestartButton", "HelpViewButton", "SettingsButton", "Banner"})
        if (rt::Object* o = world.find(name))
            if (auto* rect = o->get_component<rt::RectTransform>())
                out.emplace_back(name, rect->screen_rect());
    return out;
}

inline bool overlap(const rt::ScreenRect& a, const rt::ScreenRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// The two screens a player meets: a phone held upright and a landscape window.
inline constexpr glm::vec2 kScreens[] = {{540.0f, 960.0f}, {1280.0f, 720.0f}};

}  // namespace player_tests
