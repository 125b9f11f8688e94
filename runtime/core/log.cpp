/*
 * Counts errors, passes each entry to the sink, then stores it, trimming the oldest entries when
 * full.
 */
#include "runtime/core/log.hpp"

namespace rt {

void Log::add(LogLevel level, std::string text) {
    if (level == LogLevel::Error) ++errors_;
    LogEntry entry{level, std::move(text)};
    if (sink) sink(entry);
    if (entries_.size() >= max_kept) entries_.erase(entries_.begin(), entries_.begin() + max_kept / 2);
    entries_.push_back(std::move(entry));
}

}  // namespace rt
