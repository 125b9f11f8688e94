// Renderers: draw their object's model with a list of materials (one per model slot). Per-renderer
// overrides change colour properties for this renderer only, leaving the shared materials alone.
// SkinnedMeshRenderer is the same for character parts; outfits change by replacing its whole list.
//
// Content: "MeshRenderer" / "SkinnedMeshRenderer" {"model": "models/<Name>", "materials":
// ["materials/<Name>", ...]}
#pragma once

#include <string>
#include <vector>

#include "runtime/core/component.hpp"
#include "runtime/fx/material.hpp"
#include "runtime/fx/model.hpp"

namespace rt {

class Renderer : public Component {
  public:
    const ModelRef& model() const { return model_; }
    void set_model(ModelRef model) { model_ = std::move(model); }

    // The whole list; replacing it is how outfits change.
    const std::vector<MaterialRef>& materials() const { return materials_; }
    void set_materials(std::vector<MaterialRef> materials) { materials_ = std::move(materials); }
    // The first material (the shared one other renderers may hold too), or null.
    MaterialRef material() const { return materials_.empty() ? nullptr : materials_.front(); }
    void set_material(MaterialRef material);
    // The material a model slot draws with: the slot's, else the last one, else null.
    MaterialRef material_for_slot(int slot) const;

    // Per-renderer overrides of colour properties.
    const PropertyBlock& overrides() const { return overrides_; }
    void get_property_block(PropertyBlock& out) const { out = overrides_; }
    void set_property_block(const PropertyBlock& block) { overrides_ = block; }
    void set_override(std::string_view property, Color color) { overrides_.set_color(property, color); }
    void clear_override(std::string_view property) { overrides_.remove(property); }
    void clear_overrides() { overrides_.clear(); }

    // What a slot is drawn with: the override if set, else the slot material's value.
    Color resolved_color(int slot, std::string_view property = base_color_property) const;

    bool cast_shadow = true;

    void on_enable() override;
    void on_disable() override;

  private:
    ModelRef model_;
    std::vector<MaterialRef> materials_;
    PropertyBlock overrides_;
};

class MeshRenderer : public Renderer {};
class SkinnedMeshRenderer : public Renderer {};

}  // namespace rt
