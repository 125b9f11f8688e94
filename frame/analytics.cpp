#include "frame/analytics.hpp"

#include "runtime/core/input.hpp"
#include "runtime/store/private_log.hpp"
#include "runtime/store/settings_store.hpp"

#ifndef GYMFLOOR_VERSION
#define GYMFLOOR_VERSION "unknown"
#endif

namespace QelTemplate {

std::string AnalyticsClient::start_line(const std::string& utc_time) {
    return utc_time + " app_start version=" + GYMFLOOR_VERSION + " platform=" + rt::PlatformInfo::name();
}

std::filesystem::path AnalyticsClient::log_file() const {
    std::filesystem::path folder = folder_;
    if (folder.empty())
        if (auto* store = world_.find_service<rt::SettingsStore>(); store && !store->in_memory())
            folder = store->folder();
    return folder.empty() ? std::filesystem::path() : folder / "analytics.log";
}

void AnalyticsClient::initialise() {
    if (initialise_count_++ > 0) return;
    const auto file = log_file();
    if (file.empty()) return;  // a store in memory: tests and tools leave no trace
    // Private like the store beside it; a log that cannot be written is said and the game goes on.
    if (auto problem = rt::append_private_line(file, start_line(rt::utc_timestamp())); !problem.empty())
        world_.log().warning("analytics: " + problem);
}

}  // namespace QelTemplate
