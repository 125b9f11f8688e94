#include "stations/training_models.hpp"

#include <string>

#include "frame/singleton.hpp"
#include "runtime/ui/text.hpp"
#include "stations/station_families.hpp"

rt::Ref<TrainingModels> TrainingModels::instance;

std::vector<rt::Ref<rt::Object>>& TrainingModels::models(const StationFamily& family) {
    std::vector<rt::Ref<rt::Object>>* lists[] = {&KosuBandiGirls, &BisikletGirls, &BencPressGirls,
                                                 &DambilGirls};
    return *lists[family_index(family)];
}

void TrainingModels::awake() {
    QelTemplate::register_scene_singleton(*this);
}

void TrainingModels::update() {
    if (!hastasayisitext) return;
    if (auto* text = hastasayisitext->get_component<rt::Text>()) text->text = std::to_string(hastasayisi);
}
