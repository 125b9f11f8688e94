/*
 * Registers the scene's TrainingModels and copies hastasayisi into the text on each update;
 * GirlCustomerController raises and lowers the count.
 */
#include "stations/training_models.hpp"

#include <string>

#include "frame/singleton.hpp"
#include "runtime/ui/text.hpp"

rt::Ref<TrainingModels> TrainingModels::instance;

void TrainingModels::awake() {
    QelTemplate::register_scene_singleton(*this);
}

void TrainingModels::update() {
    if (!hastasayisitext) return;
    if (auto* text = hastasayisitext->get_component<rt::Text>()) text->text = std::to_string(hastasayisi);
}
