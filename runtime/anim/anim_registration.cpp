/*
 * Tells the registry how an Animator is loaded from JSON. The loaders for "graph" and "bools" work
 * in either order: whichever comes second finds the other's data in the animator, and the bool
 * names are then checked against the graph and the animator is reset.
 */
#include "runtime/anim/anim_registration.hpp"

#include <string>
#include <utility>
#include <vector>

#include "runtime/anim/animator.hpp"
#include "runtime/reflect/registry.hpp"

namespace rt {

void register_anim_types(Registry& registry) {
    registry.add<Animator>("Animator")
        .field_fn("graph",
                  [](Animator& a, const nlohmann::json& j, LoadContext& ctx) {
                      std::string resource;
                      load_value(resource, j, ctx);
                      if (!resource.starts_with("anims/")) ctx.fail("a graph resource \"anims/<Name>\"", j);
                      a.graph = resource;
                      if (!ctx.world()) return;  // checked when the animator wakes
                      try {
                          a.set_graph(*ctx.world(), resource);
                      } catch (const ContentError& e) {
                          // Mistakes inside the graph's own JSON name a different file, so they
                          // are reported again through ctx, at the field that asked for the graph.
                          if (e.file == ctx.file()) throw;  // the animator's own "bools" named the problem
                          ctx.fail_message(e.what());
                      }
                  })
        .field("speed", &Animator::speed)
        .field("keep_state_on_disable", &Animator::keep_state_on_disable)
        .field_fn("bools", [](Animator& a, const nlohmann::json& j, LoadContext& ctx) {
            if (!j.is_object()) ctx.fail("an object of bool parameter names to true or false", j);
            // The pairs are gathered first and handed over together, so an exception on one value
            // leaves the animator's list as it was.
            std::vector<std::pair<std::string, bool>> values;
            for (auto& [name, value] : j.items()) {
                bool b = false;
                LoadContext at = ctx.at(name);
                load_value(b, value, at);
                values.emplace_back(name, b);
            }
            a.set_initial_bools(std::move(values), &ctx);
        });
}

}  // namespace rt
