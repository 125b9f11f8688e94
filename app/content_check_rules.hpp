// The scene contract rules of the content check, run on a built (not yet attached) gym scene and the
// customer prefab.
#pragma once

#include <string>
#include <vector>

#include "app/content_check.hpp"
#include "app/content_check_view.hpp"

namespace gymfloor {

class BreachList {
  public:
    explicit BreachList(std::vector<ContentBreach>& out) : out_(out) {}
    void add(std::string file, std::string path, std::string message) {
        out_.push_back({std::move(file), std::move(path), std::move(message)});
    }
    // Reported at the place the object was declared.
    void at(const ContentView& view, const rt::Object& o, const std::string& message);

  private:
    std::vector<ContentBreach>& out_;
};

struct SceneUnderCheck {
    std::string file;                // "scenes/gym.json"
    std::vector<rt::Object*> roots;  // built, in file order
    const ContentView* view = nullptr;
    bool allow_pending = false;
    float customer_speed = 3.0f;  // the customer prefab's NavAgent speed
    rt::World* world = nullptr;   // for the navigation surface
};

void check_scene_contract(const SceneUnderCheck& scene, BreachList& breaches);
void check_customer_prefab(const ContentView& view, rt::Object& customer, BreachList& breaches);
// Methods and routines that content binds or code schedules by name exist on their registered types.
void check_named_methods(BreachList& breaches);

}  // namespace gymfloor
