// The rules of the content check. A scene rule is a function over one built scene of the build list; each
// has a name that its breaches carry. A new rule is a function declared here (or in a header of its own)
// and one row of scene_rules() in content_check.cpp.
#pragma once

#include <span>
#include <string_view>

#include "app/content_check_scene.hpp"

namespace gymfloor {

struct SceneRule {
    std::string_view name;
    void (*check)(const CheckedScene& scene, BreachList& breaches);
};

// In the order they run on every scene.
std::span<const SceneRule> scene_rules();

// The scene contract (content_check_rules.cpp).
// The managers and registries the game finds by type exist once each, in the order they read each other.
void check_singletons(const CheckedScene& scene, BreachList& breaches);
// Tags and the named trigger volumes the game compares against (contract names).
void check_tags_and_volumes(const CheckedScene& scene, BreachList& breaches);
// The queue points, changing-room places and drink-bar places.
void check_containers(const CheckedScene& scene, BreachList& breaches);
// Every station of every family: its record, waiting spot, arrival volume, help zone and training model.
void check_stations(const CheckedScene& scene, BreachList& breaches);
// The purchase chains and the single zones.
void check_zones(const CheckedScene& scene, BreachList& breaches);
void check_tutorial(const CheckedScene& scene, BreachList& breaches);
void check_avatar_and_camera(const CheckedScene& scene, BreachList& breaches);
// The buttons and what they are bound to.
void check_controls(const CheckedScene& scene, BreachList& breaches);
// The sample hint lets presses through and the start of play closes it.
void check_sample_tutorial(const CheckedScene& scene, BreachList& breaches);
// The customers' walk on the navigation surface the runtime builds from the scene
// (content_check_rules_journey.cpp).
void check_customer_journey(const CheckedScene& scene, BreachList& breaches);
// Every material an outfit switcher dresses a body in loads.
void check_outfits(const CheckedScene& scene, BreachList& breaches);
// Every entry of the SoundManager plays a clip the audio service loads.
void check_sound_entries(const CheckedScene& scene, BreachList& breaches);

// The walking customer, built from its prefab alone.
void check_customer_prefab(rt::Object& customer, BreachList& breaches);
// Methods and routines that content binds or code schedules by name exist on their registered types.
void check_named_methods(BreachList& breaches);

}  // namespace gymfloor
