#include "stations/training_models.hpp"

#include "frame/singleton.hpp"
#include "stations/station_families.hpp"

rt::Ref<TrainingModels> TrainingModels::instance;

void TrainingModels::awake() {
    QelTemplate::register_scene_singleton(*this);
}

std::vector<rt::Ref<rt::Object>>& TrainingModels::models(const StationFamily& family) {
    std::vector<rt::Ref<rt::Object>>* lists[] = {&KosuBandiGirls, &BisikletGirls, &BencPressGirls,
                                                 &DambilGirls};
    return *lists[family_index(family)];
}
