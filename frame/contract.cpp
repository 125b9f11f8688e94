/*
 * Translates between numbered station names and a family with an index, both ways, driven by the
 * station_families table. Both directions take their prefix from prefix_of, so a name built by
 * station_name matches back to the same family and index when the same kind is given.
 */
#include "frame/contract.hpp"

namespace QelTemplate::contract {

namespace {

std::string_view prefix_of(StationName kind, const StationFamily& f) {
    switch (kind) {
        case StationName::Arrival:
            return f.station_prefix;
        case StationName::HelpZone:
            return f.help_prefix;
        case StationName::Model:
            return f.model_prefix;
    }
    return {};
}

// A plain decimal index: digits only, no sign, no leading zero (so "KosuBandi01" is no station).
std::optional<int> parse_index(std::string_view s) {
    // Three characters at most keep v within 999, so the sum below can't overflow. A lone "0" is
    // still a valid index.
    if (s.empty() || s.size() > 3 || (s.size() > 1 && s[0] == '0')) return std::nullopt;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

}  // namespace

std::string station_name(StationName kind, StationFamily::Id f, int k) {
    const StationFamily& names = family(f);
    if (k < 0 || k >= names.size) return {};
    return std::string(prefix_of(kind, names)) + std::to_string(k);
}

std::optional<StationId> match_station_name(StationName kind, std::string_view name) {
    for (const StationFamily& f : station_families) {
        const std::string_view prefix = prefix_of(kind, f);
        if (!name.starts_with(prefix)) continue;
        // "KosuBandiHadiAlan0" starts with "KosuBandi" too; the rest then is no index and matches nothing.
        const auto k = parse_index(name.substr(prefix.size()));
        // Indexes run from 0 to size - 1: "BencPress6" parses as 6 but is refused, since that
        // family has 6 stations.
        if (k && *k < f.size) return StationId{f.family, *k};
    }
    return std::nullopt;
}

std::vector<std::string> station_names(StationName kind) {
    std::vector<std::string> out;
    out.reserve(station_count);
    for (const StationFamily& f : station_families)
        for (int k = 0; k < f.size; ++k) out.push_back(station_name(kind, f.family, k));
    return out;
}

}  // namespace QelTemplate::contract
