/*
 * Binds the content fields of the navigation types to their members, with a range check on each
 * number. Speeds, distances and sizes may be zero; the agent's radius may not.
 */
#include "runtime/nav/nav_registration.hpp"

#include "runtime/nav/nav_agent.hpp"
#include "runtime/nav/nav_walkable.hpp"

namespace rt {

namespace {

// A number that must not be negative (a negative speed or size is a content mistake, not a direction).
template <class T>
void non_negative(TypeBuilder<T>& type, const char* name, float T::*member) {
    // The member pointer is captured by value because the reader can be called after this function
    // has returned.
    type.field_fn(name, [member](T& c, const nlohmann::json& j, LoadContext& ctx) {
        float v = 0;
        load_value(v, j, ctx);
        if (v < 0) ctx.fail("a number not below 0", j);
        c.*member = v;
    });
}

}  // namespace

void register_nav_types(Registry& reg) {
    auto agent = reg.add<NavAgent>("NavAgent");
    non_negative(agent, "speed", &NavAgent::speed);
    non_negative(agent, "acceleration", &NavAgent::acceleration);
    non_negative(agent, "stopping_distance", &NavAgent::stopping_distance);
    non_negative(agent, "angular_speed", &NavAgent::angular_speed);
    agent.field_fn("radius", [](NavAgent& a, const nlohmann::json& j, LoadContext& ctx) {
        float v = 0;
        load_value(v, j, ctx);
        // The crowd derives its neighbour and path ranges from the radius, so zero would leave an
        // agent blind to others. The negated test also catches NaN.
        if (!(v > 0)) ctx.fail("a radius above 0", j);
        a.radius = v;
    });
    reg.add<NavWalkable>("NavWalkable")
        .field("center", &NavWalkable::center)
        .field_fn("size", [](NavWalkable& w, const nlohmann::json& j, LoadContext& ctx) {
            glm::vec3 v{0.0f};
            load_value(v, j, ctx);
            // Each axis is checked alone and zero passes: [4, 0, 4] is accepted, [4, -1, 4] is
            // reported.
            if (v.x < 0 || v.y < 0 || v.z < 0) ctx.fail("a size [x, y, z] with no negative part", j);
            w.size = v;
        });
}

}  // namespace rt
