// The data folder is the owner's alone (0700) and so is the store file and its log (0600), whatever the
// umask.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "runtime/store/settings_store.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

unsigned mode_of(const std::filesystem::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
}

class StorePermissions : public ::testing::TestWithParam<mode_t> {
  protected:
    void SetUp() override { saved_ = ::umask(GetParam()); }
    void TearDown() override { ::umask(saved_); }
    mode_t saved_ = 022;
};

TEST_P(StorePermissions, FoldersAre0700AndFiles0600) {
    testing_support::TempDir dir;
    const auto data = dir.path() / "share" / "gymfloor";
    const auto file = data / "store.db";
    rt::SettingsStore store;
    store.open(file, rt::StoreLocation::Own);
    store.set_int("level", 1);
    EXPECT_EQ(mode_of(dir.path() / "share"), 0700u);
    EXPECT_EQ(mode_of(data), 0700u);
    EXPECT_EQ(mode_of(file), 0600u);
    EXPECT_EQ(mode_of(file.string() + "-wal"), 0600u);
}

INSTANTIATE_TEST_SUITE_P(Umasks, StorePermissions, ::testing::Values(mode_t{0}, mode_t{022}, mode_t{077}));

TEST(StorePermissionsExisting, AnExistingWideOpenStoreIsNarrowedAndKeepsItsValues) {
    testing_support::TempDir dir;
    const auto file = dir.path() / "store.db";
    {
        rt::SettingsStore store;
        store.open(file);
        store.set_int("Money", 5);
    }
    ::chmod(file.c_str(), 0666);
    rt::SettingsStore store;
    store.open(file);
    EXPECT_EQ(mode_of(file), 0600u);
    EXPECT_EQ(store.get_int("Money"), 5);
}

}  // namespace
