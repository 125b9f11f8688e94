/*
 * Works out which material and colour a model slot draws with, and keeps the renderer listed in
 * FxService while it is enabled. Colours come from the renderer's overrides first, then the slot's
 * material, then fixed defaults.
 */
#include "runtime/fx/mesh_renderer.hpp"

#include "runtime/fx/fx_service.hpp"

namespace rt {

void Renderer::set_material(MaterialRef material) {
    if (materials_.empty())
        materials_.push_back(std::move(material));
    else
        materials_.front() = std::move(material);
}

MaterialRef Renderer::material_for_slot(int slot) const {
    if (materials_.empty()) return nullptr;
    if (slot >= 0 && static_cast<std::size_t>(slot) < materials_.size())
        return materials_[static_cast<std::size_t>(slot)];
    // With two materials, slot 1 gets its own, while slots 2 and -1 both end up here with the
    // second.
    return materials_.back();
}

Color Renderer::resolved_color(int slot, std::string_view property) const {
    if (overrides_.has_color(property)) return overrides_.get_color(property);
    if (auto m = material_for_slot(slot)) return m->get_color(property);
    // Reached when the list is empty or the slot's entry is null; the defaults match those of a
    // Material with the property unset.
    if (property == base_color_property) return Color::white();
    return property == emission_color_property ? Color::black() : Color::clear();
}

void Renderer::on_enable() {
    world().service<FxService>().add_renderer(*this);
}
void Renderer::on_disable() {
    world().service<FxService>().remove_renderer(*this);
}

}  // namespace rt
