// The debug log. Entries are kept (tests read them) and passed to a sink (the app prints them).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace rt {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
};

class Log {
public:
    void info(std::string text) { add(LogLevel::Info, std::move(text)); }
    void warning(std::string text) { add(LogLevel::Warning, std::move(text)); }
    void error(std::string text) { add(LogLevel::Error, std::move(text)); }
    void add(LogLevel level, std::string text);

    const std::vector<LogEntry>& entries() const { return entries_; }
    int error_count() const { return errors_; }
    void clear() {
        entries_.clear();
        errors_ = 0;
    }
    // Called for every entry; by default nothing is printed.
    std::function<void(const LogEntry&)> sink;
    std::size_t max_kept = 10000;

private:
    std::vector<LogEntry> entries_;
    int errors_ = 0;
};

}  // namespace rt
