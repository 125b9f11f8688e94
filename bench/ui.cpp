// Cost of the UI model per frame: the draw list the renderer reads (with every placement) and a press's
// hit test, against the number of elements on screen (panels of buttons with icons and labels, four levels
// deep). Both are linear in the elements.
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "runtime/core/world.hpp"
#include "runtime/ui/button.hpp"
#include "runtime/ui/canvas.hpp"
#include "runtime/ui/fade_group.hpp"
#include "runtime/ui/image.hpp"
#include "runtime/ui/rect_transform.hpp"
#include "runtime/ui/text.hpp"
#include "runtime/ui/ui_service.hpp"

namespace {

// Panels of 10 buttons; each button has an image, an icon child and a label child: 3 graphics a button.
std::unique_ptr<rt::World> screen(int graphics) {
    auto world = std::make_unique<rt::World>();
    rt::Object& canvas = world->create_object("Canvas");
    canvas.add_component<rt::Canvas>();
    int made = 0;
    for (int p = 0; made < graphics; ++p) {
        rt::Object& panel = world->create_object("Panel" + std::to_string(p), &canvas);
        auto& pr = panel.add_component<rt::RectTransform>();
        pr.anchor_min = {0, 0};
        pr.anchor_max = {1, 1};
        pr.size = {-40, -40};
        panel.add_component<rt::FadeGroup>();
        for (int b = 0; b < 10 && made < graphics; ++b) {
            rt::Object& button = world->create_object("Button", &panel);
            auto& r = button.add_component<rt::RectTransform>();
            r.anchored_position = {float((b * 97) % 900) - 450, float((p * 131 + b * 53) % 1700) - 850};
            r.size = {160, 90};
            button.add_component<rt::Image>().sprite = "rounded";
            button.add_component<rt::Button>();
            rt::Object& icon = world->create_object("Icon", &button);
            icon.add_component<rt::RectTransform>().size = {40, 40};
            icon.add_component<rt::Image>().sprite = "coin";
            rt::Object& label = world->create_object("Label", &button);
            label.add_component<rt::RectTransform>().size = {140, 40};
            label.add_component<rt::Text>().text = "BUY";
            made += 3;
        }
    }
    return world;
}

void BM_DrawList(benchmark::State& state) {
    auto world = screen(static_cast<int>(state.range(0)));
    auto& ui = world->service<rt::UiService>();
    for (auto _ : state) benchmark::DoNotOptimize(ui.draw_list());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DrawList)->Arg(60)->Arg(300)->Arg(1200)->Unit(benchmark::kMicrosecond);

// One element's corners on their own (a deep label), as game code asks for a rectangle.
void BM_CornersOfOne(benchmark::State& state) {
    auto world = screen(300);
    rt::Object* label = world->find("Label");
    for (auto _ : state) benchmark::DoNotOptimize(rt::world_corners_of(*label));
}
BENCHMARK(BM_CornersOfOne)->Unit(benchmark::kNanosecond);

// A press that misses everything: the worst case, every raycast target is tested.
void BM_HitTestMiss(benchmark::State& state) {
    auto world = screen(static_cast<int>(state.range(0)));
    auto& ui = world->service<rt::UiService>();
    for (auto _ : state) benchmark::DoNotOptimize(ui.hit_test({1075, 5}));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HitTestMiss)->Arg(60)->Arg(300)->Arg(1200)->Unit(benchmark::kMicrosecond);

}  // namespace
