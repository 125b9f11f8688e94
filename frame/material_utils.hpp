// Colour codes and material copies. A colour is red, green, blue, alpha in [0, 1]; a colour times a power
// multiplies all four channels.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/core/color.hpp"
#include "runtime/fx/material.hpp"
#include "runtime/fx/mesh_renderer.hpp"

namespace QelUtils::MaterialManagament {

class MaterialUtils {
  public:
    // Eight upper-case hex digits RRGGBBAA, no "#"; each channel × 255 rounded to nearest (ties to even),
    // clamped to 0..255.
    static std::string GetCode(rt::Color color);
    // The inverse: "#" + code read as a hex colour (RGB, RGBA, RRGGBB or RRGGBBAA); all zero when it does
    // not parse.
    static rt::Color GetColor(std::string_view code);

    // A new copy named "<name>-generated".
    static rt::MaterialRef Duplicate(const rt::MaterialRef& mat);
    // Duplicate, then set the named colour property to color × colorPower; without a name the main colour
    // becomes `color` itself (no power).
    static rt::MaterialRef CopyWithChangeColor(const rt::MaterialRef& mat, rt::Color color,
                                               std::optional<std::string> shaderVariableName = std::nullopt,
                                               float colorPower = 1);
    // In the renderer's overrides (the material stays): the property ("_BaseColor" by default) becomes
    // color × colorPower.
    static void SetColor(rt::Renderer& rend, rt::Color color,
                         std::optional<std::string> shaderVariableName = std::nullopt, float colorPower = 1);
    static void SetIntensity(rt::PropertyBlock& block, rt::Color color,
                             std::optional<std::string> shaderVariableName = std::nullopt,
                             float colorPower = 1);
    // The override "_EmissionColor" becomes the shared material's emission × colorPower.
    static void SetIntensity(rt::Renderer& rend, float colorPower);
    // Replace the renderer's material by a copy of it.
    static void DuplicateMaterial(rt::Renderer& rend);
    static void DuplicateWithChangeColor(rt::Renderer& rend, rt::Color color,
                                         std::optional<std::string> shaderVariableName = std::nullopt,
                                         float colorPower = 1);
};

rt::Color operator*(rt::Color color, float power);

}  // namespace QelUtils::MaterialManagament
