// Bringing a store of an earlier format up to date at open.
//
// The store as it was is first copied whole to "<file>.v<N>" (N its format) and the copy read back; only
// then do the steps run, all of them in one transaction on the store, which is read back in turn. The copy
// stays: it is the save as the earlier build wrote it, the one thing a player going back to that build
// can use, and it costs a few kilobytes. A failed step rolls the transaction back, so the store stays as it
// was (and the copy, needless then, goes).
#pragma once

#include <filesystem>

#include "runtime/store/store_schema.hpp"

namespace rt::store_migration {

// Brings `file`, which inspection found to be a store of the earlier format `version`, to
// `format.current`. Returns where the store as it was is kept. Throws StoreError naming the file when it
// cannot be done; the file is then as it was.
std::filesystem::path upgrade(const std::filesystem::path& file, int version,
                              const store_schema::Format& format);

// "<file>.v<version>", or with "-2", "-3", ... when that name holds something else.
std::filesystem::path kept_name(const std::filesystem::path& file, int version);

}  // namespace rt::store_migration
