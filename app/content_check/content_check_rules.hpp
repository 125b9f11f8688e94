// The rules of the content check. A scene rule is a function over one built scene of the build list; each
// has a name that its breaches carry. A new rule is a function (in a file of its own where it is more than
// a few lines) and one row of the table in content_check_rules.cpp.
#pragma once

#include <span>
#include <string_view>

#include "app/content_check/content_check_scene.hpp"

namespace gymfloor {

struct SceneRule {
    std::string_view name;
    void (*check)(const CheckedScene& scene, BreachList& breaches);
};

// In the order they run on every scene.
std::span<const SceneRule> scene_rules();

// The customers' walk on the navigation surface the runtime builds from the scene
// (content_check_rules_journey.cpp).
void check_customer_journey(const CheckedScene& scene, BreachList& breaches);

// The walking customer, built from its prefab alone.
void check_customer_prefab(rt::Object& customer, BreachList& breaches);
// Methods and routines that content binds or code schedules by name exist on their registered types.
void check_named_methods(BreachList& breaches);

}  // namespace gymfloor
