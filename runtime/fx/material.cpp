/*
 * Looks up material colours and turns material JSON into shared Material objects. A load tries the
 * cache by path first, then parses the JSON, records the path and stores the result. The cache
 * hands out the same pointer each time, so a colour changed through one holder shows for all of
 * them.
 */
#include "runtime/fx/material.hpp"

#include "runtime/content/resources.hpp"
#include "runtime/reflect/values.hpp"

namespace rt {

Color PropertyBlock::get_color(std::string_view property, Color fallback) const {
    auto it = colors_.find(property);
    return it == colors_.end() ? fallback : it->second;
}

void PropertyBlock::remove(std::string_view property) {
    // std::less<> lets find take the string_view directly, and erasing by iterator then needs no
    // temporary std::string key.
    if (auto it = colors_.find(property); it != colors_.end()) colors_.erase(it);
}

Color Material::get_color(std::string_view property) const {
    if (property == base_color_property) return color();
    if (property == emission_color_property) return properties_.get_color(property, Color::black());
    return properties_.get_color(property);
}

MaterialRef Material::copy() const {
    return std::make_shared<Material>(*this);
}

MaterialRef MaterialLibrary::parse(const nlohmann::json& json, const std::string& file, std::string name) {
    // Parsing is static and has no world to pass; the context is here to tie errors to the file
    // and key.
    LoadContext ctx(nullptr, std::make_shared<IdScope>(IdScope{file, {}}));
    if (!json.is_object()) ctx.fail("a material object {\"color\", \"properties\"}", json);
    auto material = std::make_shared<Material>(std::move(name));
    for (auto& [key, value] : json.items()) {
        if (key == "color") {
            material->set_color(detail::parse_color(value, ctx.at("color")));
        } else if (key == "properties") {
            LoadContext at = ctx.at("properties");
            if (!value.is_object()) at.fail("an object of colour properties", value);
            for (auto& [prop, colour] : value.items())
                material->set_color(prop, detail::parse_color(colour, at.at(prop)));
        } else {
            // Unknown keys are errors, so a misspelt "color" fails the load instead of silently
            // leaving the material white.
            ctx.at(key).fail_message("unknown material key '" + key +
                                     "' (expected \"color\" or \"properties\")");
        }
    }
    // "properties" may name the base colour too; apply it after "color" whatever the key order.
    if (json.contains("properties") && json["properties"].contains(base_color_property))
        material->set_color(detail::parse_color(json["properties"][std::string(base_color_property)],
                                                ctx.at("properties").at(base_color_property)));
    return material;
}

MaterialRef MaterialLibrary::load(std::string_view resource) {
    if (auto it = cache_.find(resource); it != cache_.end()) return it->second;
    const nlohmann::json& json = world_.resources().json(resource);
    const std::string path(resource);
    // The name is what follows the last slash: "materials/Wall" gives "Wall". Without a slash,
    // npos + 1 wraps to 0 and the whole path is the name.
    auto material = parse(json, Resources::label(resource), path.substr(path.find_last_of('/') + 1));
    material->resource = path;
    // Stored only after a successful parse, so a path that failed is tried afresh on the next
    // load.
    cache_.emplace(path, material);
    return material;
}

}  // namespace rt
