// The training models by family and index, and the stuck-count display.
#pragma once

#include <cstdint>
#include <vector>

#include "frame/family_lists.hpp"
#include "runtime/core/component.hpp"
#include "runtime/core/object.hpp"

class TrainingModels : public rt::Component {
  public:
    QelTemplate::FamilyLists model_lists;  // KosuBandiGirls, BisikletGirls, ... by family
    std::int32_t hastasayisi = 0;          // training models stuck now
    rt::Ref<rt::Object> hastasayisitext;   // the object of the stuck-count text

    static rt::Ref<TrainingModels> instance;

    void awake() override;
    void update() override;

    // The family's models, by station index.
    std::vector<rt::Ref<rt::Object>>& models(const QelTemplate::contract::StationFamily& family) {
        return model_lists[family];
    }
};
