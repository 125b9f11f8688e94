// The price labels read wherever the camera goes: seen through the real camera from a grid of places over
// the floor at both screen shapes, every label shown is at least 14 px tall (a line; the layout aims at 16), none lies under the HUD and no
// two zones' labels overlap.
#include "player/buy_controller.hpp"
#include "runtime/ui/text.hpp"
#include "tests/player/gym_fixture.hpp"
#include "tests/player/screen_view.hpp"

namespace player_tests {
namespace {

class Labels : public GymTest {};

struct Seen {
    std::string zone;
    rt::ScreenRect rect;
    float pixels;
};

TEST_F(Labels, PriceLabelsStayReadableClearOfTheHudAndOfEachOther) {
    play({{"tutorial", 1}, {"AlinanDolapSayisi", 1}, {"alinanBencPressSayisi", 1}});
    no_customers();
    int seen_in_all = 0;
    for (glm::vec2 size : kScreens) {
        world->service<rt::UiService>().set_screen_size(size);
        for (float x = -10.0f; x <= 10.0f; x += 5.0f)
            for (float z = -16.0f; z <= 12.0f; z += 4.0f) {
                SCOPED_TRACE(testing::Message() << size.x << "x" << size.y << " at " << x << ", " << z);
                world->find("Player")->set_position({x, 0.0f, z});
                cmd("run 1.5");
                const ScreenView view(*world);
                const glm::mat4 inverse_view =
                    glm::inverse(KameraKonum::instance->get_component<rt::Camera>()->view());
                const glm::vec3 camera_up = glm::normalize(glm::vec3(inverse_view[1]));
                std::vector<Seen> labels;
                for (auto* zone : world->find_components<buyController>())
                    for (auto* t : zone->object().get_components_in_children<rt::Text3D>()) {
                        const rt::Object& o = t->object();
                        const float line = t->font_size * o.lossy_scale().y;
                        if (t->text.empty() || line <= 0) continue;  // hidden
                        glm::vec3 up = o.up();
                        if (glm::dot(up, camera_up) < 0) up = -up;
                        const auto a = view.at(o.position()), b = view.at(o.position() + up * line);
                        if (!a || !b || !view.on_screen(o.position())) continue;
                        const float units = glm::length(*a - *b);
                        // A conservative width: the bold font's digits and capitals run wider than this.
                        const glm::vec2 half(0.5f * 0.55f * units * static_cast<float>(t->text.size()),
                                             0.5f * units);
                        labels.push_back({zone->object().name + "#" +
                                              std::to_string(zone->object().serial()) + "/" + o.name,
                                          {*a - half, *a + half},
                                          units * view.pixels_per_unit()});
                    }
                seen_in_all += static_cast<int>(labels.size());
                for (std::size_t i = 0; i < labels.size(); ++i) {
                    EXPECT_GE(labels[i].pixels, 14.0f) << labels[i].zone << " is too small to read";
                    for (auto& [name, rect] : top_hud(*world))
                        EXPECT_FALSE(overlap(labels[i].rect, rect)) << labels[i].zone << " under " << name;
                    for (std::size_t j = i + 1; j < labels.size(); ++j) {
                        const auto zone_of = [](const std::string& s) { return s.substr(0, s.find('/')); };
                        // The labels of one zone are laid out together; others must keep apart.
                        if (zone_of(labels[i].zone) == zone_of(labels[j].zone)) continue;
                        EXPECT_FALSE(overlap(labels[i].rect, labels[j].rect))
                            << labels[i].zone << " over " << labels[j].zone;
                    }
                }
            }
    }
    EXPECT_GT(seen_in_all, 50) << "the test saw too few labels to mean anything";
}

}  // namespace
}  // namespace player_tests
