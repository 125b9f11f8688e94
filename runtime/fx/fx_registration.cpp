/*
 * Tells the type registry how content JSON fills renderers, particle effects and post-process
 * volumes. Plain members are bound by pointer, while fields that need a lookup or a wrapper get a
 * lambda that reads the JSON itself. Model and material paths are resolved through the world's
 * libraries during loading, so those fields need a LoadContext that carries a world.
 */
#include "runtime/fx/fx_registration.hpp"

#include "runtime/fx/mesh_renderer.hpp"
#include "runtime/fx/particle_effect.hpp"
#include "runtime/fx/post_process.hpp"

namespace rt {

namespace {

World& world_of(const LoadContext& ctx) {
    // The dereference below has no other guard, so this relies on fail_message not returning.
    if (!ctx.world()) ctx.fail_message("internal: resources need a world while loading");
    return *ctx.world();
}

// Works for any type with set_model and set_materials, which both renderer types inherit from
// Renderer.
template <class T>
void add_renderer_type(Registry& reg, const char* name) {
    reg.add<T>(name)
        .field_fn(
            "model",
            [](T& r, const nlohmann::json& j, LoadContext& ctx) {
                if (!j.is_string()) ctx.fail("a model path \"models/<Name>\"", j);
                try {
                    r.set_model(world_of(ctx).template service<ModelLibrary>().load(j.get<std::string>()));
                } catch (const ContentError& e) {
                    // The library's message is kept as the tail and reported again through this
                    // context, the one that asked for the model.
                    ctx.fail_message(std::string("cannot load the model: ") + e.what());
                }
            })
        .field_fn("materials", [](T& r, const nlohmann::json& j, LoadContext& ctx) {
            if (!j.is_array()) ctx.fail("an array of material paths [\"materials/<Name>\", ...]", j);
            std::vector<MaterialRef> list;
            for (std::size_t i = 0; i < j.size(); ++i) {
                // Gives entry i its own context, so a bad path is reported against that entry and
                // not the whole array.
                LoadContext at = ctx.at(i);
                if (!j[i].is_string()) at.fail("a material path \"materials/<Name>\"", j[i]);
                try {
                    list.push_back(
                        world_of(ctx).template service<MaterialLibrary>().load(j[i].get<std::string>()));
                } catch (const ContentError& e) {
                    at.fail_message(std::string("cannot load the material: ") + e.what());
                }
            }
            // Reached after the last entry has loaded, so a failing path leaves the renderer's
            // earlier list as it was. An empty array installs an empty list.
            r.set_materials(std::move(list));
        });
}

}  // namespace

void register_fx_types(Registry& reg) {
    add_renderer_type<MeshRenderer>(reg, "MeshRenderer");
    add_renderer_type<SkinnedMeshRenderer>(reg, "SkinnedMeshRenderer");
    reg.add<ParticleEffect>("ParticleEffect")
        .field("burst", &ParticleEffect::burst)
        .field("rate", &ParticleEffect::rate)
        .field("duration", &ParticleEffect::duration)
        .field("lifetime", &ParticleEffect::lifetime)
        .field("speed", &ParticleEffect::speed)
        .field("size", &ParticleEffect::size)
        .field("color", &ParticleEffect::color)
        .field("gravity", &ParticleEffect::gravity)
        .field("play_on_awake", &ParticleEffect::play_on_awake)
        .field("loop", &ParticleEffect::loop)
        .method("Play", &ParticleEffect::play)
        .method("Stop", &ParticleEffect::stop);
    reg.add<PostProcessVolume>("PostProcessVolume")
        .field_fn("focus_distance",
                  [](PostProcessVolume& v, const nlohmann::json& j, LoadContext& ctx) {
                      // Filled from a fresh object and assigned whole: setting the distance
                      // replaces any depth-of-field settings the profile held, and the other
                      // members take their defaults.
                      DepthOfField dof;
                      load_value(dof.focus_distance, j, ctx);
                      v.profile().depth_of_field = dof;
                  })
        .field_fn("vignette_intensity", [](PostProcessVolume& v, const nlohmann::json& j, LoadContext& ctx) {
            Vignette vignette;
            load_value(vignette.intensity, j, ctx);
            v.profile().vignette = vignette;
        });
}

}  // namespace rt
