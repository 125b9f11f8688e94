// Materials: a name and named colour properties. The main colour is the "_BaseColor" property, so setting
// either one changes what a mesh is drawn with. "_EmissionColor" (black unless set) is added on top of the
// lit colour. Materials are shared between renderers; copy() makes one that can change on its own.
//
// content/materials/<Name>.json: {"color": "#RRGGBB", "properties": {"_BaseColor": "#..", "_EmissionColor":
// "#.."}}
// ("properties" wins over "color" when both name the base colour).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "runtime/core/color.hpp"
#include "runtime/core/world.hpp"

namespace rt {

class Material;
using MaterialRef = std::shared_ptr<Material>;

inline constexpr std::string_view base_color_property = "_BaseColor";
inline constexpr std::string_view emission_color_property = "_EmissionColor";

// Named colour values: a material's properties, or a renderer's overrides of them.
class PropertyBlock {
  public:
    bool has_color(std::string_view property) const { return colors_.find(property) != colors_.end(); }
    // The colour, or `fallback` when the block does not hold the property.
    Color get_color(std::string_view property, Color fallback = Color::clear()) const;
    void set_color(std::string_view property, Color color) { colors_[std::string(property)] = color; }
    void remove(std::string_view property);
    void clear() { colors_.clear(); }
    bool empty() const { return colors_.empty(); }
    const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }
    bool operator==(const PropertyBlock&) const = default;

  private:
    std::map<std::string, Color, std::less<>> colors_;
};

class Material {
  public:
    Material() = default;
    explicit Material(std::string name, Color color = Color::white()) : name(std::move(name)) {
        set_color(color);
    }

    std::string name;
    // The resource it was loaded from ("materials/Wall"); empty for made-up materials and copies.
    std::string resource;

    Color color() const { return properties_.get_color(base_color_property, Color::white()); }
    void set_color(Color c) { properties_.set_color(base_color_property, c); }
    bool has_color(std::string_view property) const { return properties_.has_color(property); }
    // A property's colour; the main colour for "_BaseColor"; black for an unset "_EmissionColor", else clear.
    Color get_color(std::string_view property) const;
    void set_color(std::string_view property, Color c) { properties_.set_color(property, c); }
    const PropertyBlock& properties() const { return properties_; }

    // An independent copy with the same name and values.
    MaterialRef copy() const;

  private:
    PropertyBlock properties_;
};

// Loads materials by resource path ("materials/Wall") and keeps them: every renderer naming the same path
// shares one material, as in a real engine.
class MaterialLibrary : public Service {
  public:
    explicit MaterialLibrary(World& world) : world_(world) {}
    // Throws ContentError naming the material file and the JSON path of a bad value.
    MaterialRef load(std::string_view resource);
    // Builds a material from parsed JSON; `file` names it in errors.
    static MaterialRef parse(const nlohmann::json& json, const std::string& file, std::string name);
    void clear() { cache_.clear(); }

  private:
    World& world_;
    std::map<std::string, MaterialRef, std::less<>> cache_;
};

}  // namespace rt
