// The training models by family and index, and the stuck-count display.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/core/component.hpp"
#include "runtime/core/object.hpp"

struct StationFamily;

class TrainingModels : public rt::Component {
  public:
    std::vector<rt::Ref<rt::Object>> KosuBandiGirls;
    std::vector<rt::Ref<rt::Object>> BisikletGirls;
    std::vector<rt::Ref<rt::Object>> BencPressGirls;
    std::vector<rt::Ref<rt::Object>> DambilGirls;
    std::int32_t hastasayisi = 0;         // training models stuck now
    rt::Ref<rt::Object> hastasayisitext;  // the object of the stuck-count text

    static rt::Ref<TrainingModels> instance;

    void awake() override;
    void update() override;

    // The family's models, by station index.
    std::vector<rt::Ref<rt::Object>>& models(const StationFamily& family);
};
