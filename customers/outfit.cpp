/*
 * Loads materials by name and puts them on a body's skinned mesh, in the order given.
 */
#include "customers/outfit.hpp"

#include "runtime/core/object.hpp"
#include "runtime/core/world.hpp"
#include "runtime/fx/material.hpp"
#include "runtime/fx/mesh_renderer.hpp"

void dress(rt::Object& body, const std::vector<std::string>& materials) {
    auto* mesh = body.get_component<rt::SkinnedMeshRenderer>();
    // A body without a skinned mesh is left as it is, before any material is loaded.
    if (!mesh) return;
    auto& library = body.world().service<rt::MaterialLibrary>();
    std::vector<rt::MaterialRef> list;
    list.reserve(materials.size());
    for (const std::string& m : materials) list.push_back(library.load(m));
    mesh->set_materials(std::move(list));
}
