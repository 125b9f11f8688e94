/*
 * Converts colours to and from hex codes and recolours renderers in two ways. The copying calls go
 * through Duplicate, so the source material keeps its colours. The override calls change one
 * colour in the renderer's property block and leave the material alone.
 */
#include "frame/material_utils.hpp"

#include <algorithm>
#include <cmath>

namespace QelUtils::MaterialManagament {

rt::Color operator*(rt::Color c, float power) {
    return {c.r * power, c.g * power, c.b * power, c.a * power};
}

namespace {

int channel_byte(float value) {
    // NaN would pass through the clamp below, and converting it to int is undefined.
    if (std::isnan(value)) return 0;
    // Nearest, a tie to the even neighbour: 127.5 gives 128, 126.5 gives 126.
    const double x = static_cast<double>(value * 255.0f);
    // Adding a half sends ties upward, and the next line takes an odd result back: 2.5 becomes 3,
    // then 2, while 3.5 becomes 4 and stays.
    double rounded = std::floor(x + 0.5);
    if (rounded - x == 0.5 && std::fmod(rounded, 2.0) != 0.0) rounded -= 1.0;
    // Clamped while still a double, because converting an out-of-range value to int is undefined.
    return static_cast<int>(std::clamp(rounded, 0.0, 255.0));
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string MaterialUtils::GetCode(rt::Color color) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    for (float v : {color.r, color.g, color.b, color.a}) {
        const int b = channel_byte(v);
        // High digit first: 200 is 12 * 16 + 8, written "C8".
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

rt::Color MaterialUtils::GetColor(std::string_view code) {
    const std::size_t n = code.size();
    // Checking the length first also keeps the loop within the eight slots of `values`.
    if (n != 3 && n != 4 && n != 6 && n != 8) return rt::Color::clear();
    int values[8];
    for (std::size_t i = 0; i < n; ++i)
        if ((values[i] = hex_digit(code[i])) < 0) return rt::Color::clear();
    // Alpha starts at 1, so codes of three or six digits come out opaque.
    float channels[4] = {0, 0, 0, 1};
    const bool short_form = n <= 4;  // one digit per channel, doubled: "F80" is "FF8800"
    const std::size_t count = short_form ? n : n / 2;
    for (std::size_t i = 0; i < count; ++i) {
        // Times 17 repeats a digit: 8 gives 136, which is hex 88.
        const int byte = short_form ? values[i] * 17 : values[2 * i] * 16 + values[2 * i + 1];
        channels[i] = static_cast<float>(byte) / 255.0f;
    }
    return {channels[0], channels[1], channels[2], channels[3]};
}

rt::MaterialRef MaterialUtils::Duplicate(const rt::MaterialRef& mat) {
    if (!mat) return nullptr;
    auto copy = mat->copy();
    copy->name = mat->name + "-generated";
    copy->resource.clear();
    return copy;
}

rt::MaterialRef MaterialUtils::CopyWithChangeColor(const rt::MaterialRef& mat, rt::Color color,
                                                   std::optional<std::string> shaderVariableName,
                                                   float colorPower) {
    auto copy = Duplicate(mat);
    if (!copy) return nullptr;
    if (shaderVariableName)
        copy->set_color(*shaderVariableName, color * colorPower);
    else
        copy->set_color(color);
    return copy;
}

void MaterialUtils::SetColor(rt::Renderer& rend, rt::Color color,
                             std::optional<std::string> shaderVariableName, float colorPower) {
    rt::PropertyBlock block;
    // Read first, so the other overrides in the block survive when it is written back.
    rend.get_property_block(block);
    SetIntensity(block, color, std::move(shaderVariableName), colorPower);
    rend.set_property_block(block);
}

void MaterialUtils::SetIntensity(rt::PropertyBlock& block, rt::Color color,
                                 std::optional<std::string> shaderVariableName, float colorPower) {
    block.set_color(shaderVariableName ? std::string_view(*shaderVariableName) : rt::base_color_property,
                    color * colorPower);
}

void MaterialUtils::SetIntensity(rt::Renderer& rend, float colorPower) {
    const auto shared = rend.material();
    if (!shared) return;
    rt::PropertyBlock block;
    rend.get_property_block(block);
    // The base is the shared material's emission, not the present override, so calling twice with
    // power 2 gives double, not four times. Alpha is multiplied too.
    block.set_color(rt::emission_color_property, shared->get_color(rt::emission_color_property) * colorPower);
    rend.set_property_block(block);
}

void MaterialUtils::DuplicateMaterial(rt::Renderer& rend) {
    if (auto mat = rend.material()) rend.set_material(Duplicate(mat));
}

void MaterialUtils::DuplicateWithChangeColor(rt::Renderer& rend, rt::Color color,
                                             std::optional<std::string> shaderVariableName,
                                             float colorPower) {
    // A renderer without a material is left as it is.
    if (auto mat = rend.material())
        rend.set_material(CopyWithChangeColor(mat, color, std::move(shaderVariableName), colorPower));
}

}  // namespace QelUtils::MaterialManagament
