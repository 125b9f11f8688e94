// The station families as the game folders and tools use them: the frame's family table, under the names
// code outside the contract reads it by.
#pragma once

#include "frame/contract.hpp"

using QelTemplate::contract::family_index;
using QelTemplate::contract::StationFamily;

inline constexpr const auto& kStationFamilies = QelTemplate::contract::station_families;
