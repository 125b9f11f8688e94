// A small gym corner for render tests: floor, a bench, a capsule character, a camera and lights, a world
// label and bar, a particle effect, and a screen panel that tests can show or hide.
#pragma once

#include "tests/support/world_fixture.hpp"

namespace render_tests {

// Supplies a small scene as JSON text: two tables that pair a path with the JSON stored under it,
// and a function that returns the objects using them. The parts are joined only by path strings. A
// renderer in the scene names one model and a list of materials, so renaming an entry in a table
// means changing the scene as well. The tables are inline variables, which lets several source
// files include this header and share one definition. A test needs both tables in place for the
// scene's renderers to find what they name.
inline const char* fixture_materials[][2] = {
    {"materials/Floor", R"({"color": "#F2D7B0"})"},
    {"materials/Wall", R"({"color": "#8FD3F4"})"},
    {"materials/Bench", R"({"color": "#FF6B5A"})"},
    {"materials/Steel", R"({"color": "#5A6378"})"},
    {"materials/Skin", R"({"color": "#FFC9A3"})"},
    {"materials/Shirt", R"({"color": "#3C8DFF"})"},
    {"materials/Glow", R"({"color": "#FFE066", "properties": {"_EmissionColor": "#554400"}})"},
};

// Parts are placed so that things rest on y = 0. The floor box is centred at -0.05 and 0.1 thick,
// so its top is at 0; the wall is centred at 1.5 and 3 high, so it starts there. A bench leg
// centred at 0.2 and 0.4 high ends at 0.4, just inside the seat, whose underside is at 0.39. Slot
// 1 appears only in the bench and the body, and their renderers list two materials; shortening
// either list would leave that slot without an entry.
inline const char* fixture_models[][2] = {
    {"models/Floor", R"({"parts": [{"shape": "box", "position": [0, -0.05, 0], "scale": [12, 0.1, 16]}]})"},
    {"models/Wall", R"({"parts": [{"shape": "box", "position": [0, 1.5, 0], "scale": [12, 3, 0.3]}]})"},
    {"models/Bench", R"({"parts": [
        {"name": "seat", "shape": "box", "position": [0, 0.45, 0], "scale": [0.5, 0.12, 1.6]},
        {"name": "leg", "shape": "cylinder", "position": [0, 0.2, 0.6], "scale": [0.12, 0.4, 0.12], "slot": 1},
        {"name": "leg", "shape": "cylinder", "position": [0, 0.2, -0.6], "scale": [0.12, 0.4, 0.12], "slot": 1},
        {"name": "bar", "shape": "cylinder", "position": [0, 1.1, -0.5], "rotation": [0, 0, 90], "scale": [0.05, 1.6, 0.05], "slot": 1},
        {"name": "plate", "shape": "cylinder", "position": [0.7, 1.1, -0.5], "rotation": [0, 0, 90], "scale": [0.4, 0.08, 0.4], "slot": 1},
        {"name": "plate", "shape": "cylinder", "position": [-0.7, 1.1, -0.5], "rotation": [0, 0, 90], "scale": [0.4, 0.08, 0.4], "slot": 1}]})"},
    {"models/Body", R"({"parts": [
        {"name": "torso", "shape": "capsule", "position": [0, 0.95, 0], "scale": [0.45, 0.8, 0.35]},
        {"name": "leg_l", "shape": "capsule", "position": [-0.12, 0.35, 0], "scale": [0.18, 0.7, 0.18], "slot": 1},
        {"name": "leg_r", "shape": "capsule", "position": [0.12, 0.35, 0], "scale": [0.18, 0.7, 0.18], "slot": 1},
        {"name": "head", "shape": "sphere", "position": [0, 1.55, 0], "scale": [0.4, 0.4, 0.4], "slot": 1}]})"},
    {"models/Coin",
     R"({"parts": [{"shape": "cylinder", "rotation": [90, 0, 0], "scale": [0.5, 0.1, 0.5]}]})"},
};

// The scene; the panel is active when `panel` is true.
inline std::string fixture_scene(bool panel) {
    // The text is cut in two around the one value that varies, which must come out as a bare true
    // or false, without quotes, to be a JSON boolean. Wrapping the first piece in std::string is
    // what makes + work, and the choice needs its brackets because + binds tighter than ?:. Title,
    // Sound, Vibration and Ok are nested under Panel, so they belong to the part being switched,
    // while Money is its sibling and stays as it is. Price lies at y = 0.02, just above the
    // floor's top at 0, so the two surfaces do not coincide.
    return std::string(R"({"objects": [
      {"name": "Main Camera", "position": [0, 9, -9], "rotation": [45, 0, 0],
       "components": [{"type": "Camera", "fov": 50, "background": "#9ED8F5"},
                      {"type": "PostProcessVolume", "vignette_intensity": 0.35}]},
      {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "DirectionalLight", "intensity": 1.0}]},
      {"name": "Sky", "components": [{"type": "AmbientLight", "color": "#C8D4F0", "intensity": 0.7}]},
      {"name": "Floor", "components": [{"type": "MeshRenderer", "model": "models/Floor", "materials": ["materials/Floor"]}]},
      {"name": "Wall", "position": [0, 0, 6], "components": [{"type": "MeshRenderer", "model": "models/Wall", "materials": ["materials/Wall"]}]},
      {"name": "Bench", "position": [-2, 0, 1], "rotation": [0, 30, 0],
       "components": [{"type": "MeshRenderer", "model": "models/Bench", "materials": ["materials/Bench", "materials/Steel"]}]},
      {"name": "Boy", "position": [1.5, 0, 0],
       "components": [{"type": "SkinnedMeshRenderer", "model": "models/Body", "materials": ["materials/Shirt", "materials/Skin"]}],
       "children": [{"name": "Bar", "position": [0, 2.2, 0], "components": [{"type": "ProgressBar", "value": 0.6}]}]},
      {"name": "Coin", "position": [0, 0.6, -2], "components": [{"type": "MeshRenderer", "model": "models/Coin", "materials": ["materials/Glow"]}]},
      {"name": "Price", "position": [-2, 0.02, -2], "rotation": [90, 0, 0],
       "components": [{"type": "Text3D", "text": "250", "font_size": 0.8, "color": "#FFFFFF", "billboard": false}]},
      {"name": "Sparkle", "position": [1.5, 1.8, 0],
       "components": [{"type": "ParticleEffect", "burst": 30, "speed": 2, "size": 0.25, "lifetime": 3, "color": "#FFD23F", "play_on_awake": true}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Money", "components": [{"type": "RectTransform", "anchor_min": [1, 1], "anchor_max": [1, 1], "pivot": [1, 1],
                                            "anchored_position": [-40, -60], "size": [360, 110]},
                                           {"type": "Image", "sprite": "rounded", "color": "#00000066"}],
         "children": [
           {"name": "Icon", "components": [{"type": "RectTransform", "anchor_min": [0, 0.5], "anchor_max": [0, 0.5],
                                              "anchored_position": [60, 0], "size": [86, 86]}, {"type": "Image", "sprite": "coin"}]},
           {"name": "Amount", "components": [{"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [1, 1],
                                                "anchored_position": [50, 0], "size": [-100, 0]},
                                               {"type": "Text", "text": "1250", "font_size": 64, "color": "#FFFFFF"}]}]},
        {"name": "Panel", "active": )") +
           (panel ? "true" : "false") + R"(, "components": [
            {"type": "RectTransform", "anchor_min": [0.5, 0.5], "anchor_max": [0.5, 0.5], "size": [860, 700]},
            {"type": "Image", "sprite": "rounded", "color": "#FFFFFF"}],
         "children": [
           {"name": "Title", "components": [{"type": "RectTransform", "anchor_min": [0, 1], "anchor_max": [1, 1], "pivot": [0.5, 1],
                                               "anchored_position": [0, -40], "size": [0, 120]},
                                              {"type": "Text", "text": "SETTINGS", "font_size": 80, "color": "#3B4A6B"}]},
           {"name": "Sound", "components": [{"type": "RectTransform", "anchored_position": [-180, 0], "size": [200, 200]},
                                              {"type": "Image", "sprite": "speaker", "color": "#3C8DFF"}]},
           {"name": "Vibration", "components": [{"type": "RectTransform", "anchored_position": [180, 0], "size": [200, 200]},
                                                  {"type": "Image", "sprite": "vibration_off", "color": "#FF6B5A"}]},
           {"name": "Ok", "components": [{"type": "RectTransform", "anchored_position": [0, -240], "size": [420, 130]},
                                           {"type": "Image", "sprite": "rounded", "color": "#4CD964"}],
            "children": [{"name": "Label", "components": [{"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0]},
                                                            {"type": "Text", "text": "OK", "font_size": 70, "color": "#FFFFFF"}]}]}]}]}
    ]})";
}

}  // namespace render_tests
