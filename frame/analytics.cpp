#include "frame/analytics.hpp"

#include <chrono>
#include <ctime>

#include <fcntl.h>
#include <unistd.h>

#include "runtime/core/input.hpp"
#include "runtime/store/settings_store.hpp"

#ifndef GYMFLOOR_VERSION
#define GYMFLOOR_VERSION "unknown"
#endif

namespace QelTemplate {

namespace {

std::string utc_now() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

}  // namespace

std::string AnalyticsClient::start_line(const std::string& utc_time) {
    return utc_time + " app_start version=" + GYMFLOOR_VERSION + " platform=" + rt::PlatformInfo::name();
}

std::filesystem::path AnalyticsClient::log_file() const {
    std::filesystem::path folder = folder_;
    if (folder.empty())
        if (auto* store = world_.find_service<rt::SettingsStore>(); store && !store->in_memory())
            folder = store->path().parent_path();
    return folder.empty() ? std::filesystem::path() : folder / "analytics.log";
}

void AnalyticsClient::initialise() {
    if (initialise_count_++ > 0) return;
    const auto file = log_file();
    if (file.empty()) return;  // a store in memory: tests and tools leave no trace
    // Private like the store beside it, and never through a link put in its place.
    const std::string line = start_line(utc_now()) + '\n';
    const int fd =
        ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
    const bool written =
        fd >= 0 && ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    if (fd >= 0) ::close(fd);
    if (!written) world_.log().warning("analytics: cannot append to " + file.string());
}

}  // namespace QelTemplate
