// The analytics client: initialised once per run, it appends one line per app start (UTC time, version,
// platform) to analytics.log in the data folder. It records nothing else and sends nothing anywhere.
#pragma once

#include <filesystem>
#include <string>

#include "runtime/core/world.hpp"

namespace QelTemplate {

class AnalyticsClient : public rt::Service {
  public:
    explicit AnalyticsClient(rt::World& world) : world_(world) {}

    // Only the first call of a run writes; later calls are counted and ignored.
    void initialise();
    bool initialised() const { return initialise_count_ > 0; }
    int initialise_count() const { return initialise_count_; }

    // The folder of the log; by default the settings store's folder. Empty: nothing is written.
    void set_folder(std::filesystem::path folder) { folder_ = std::move(folder); }
    std::filesystem::path log_file() const;

    // "2026-12-22T18:51:23Z app_start version=0.1.0 platform=desktop"
    static std::string start_line(const std::string& utc_time);

  private:
    rt::World& world_;
    std::filesystem::path folder_;
    int initialise_count_ = 0;
};

}  // namespace QelTemplate
