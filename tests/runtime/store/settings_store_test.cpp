// The settings store's values: defaults, case-sensitive keys, literal keys, listing, reopening, and its use
// as a world service.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "runtime/store/settings_store.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using testing_support::TempDir;

TEST(SettingsStore, MissingKeysGiveZeroOrTheDefaultAndWrittenValuesComeBack) {
    rt::SettingsStore store;
    EXPECT_EQ(store.get_int("level"), 0);
    EXPECT_EQ(store.get_int("level", 1), 1);
    EXPECT_FALSE(store.has("level"));

    store.set_int("level", 7);
    EXPECT_EQ(store.get_int("level", 1), 7) << "a stored value wins over the default";
    store.set_int("level", 0);
    EXPECT_EQ(store.get_int("level", 1), 0) << "a stored 0 is a value, not a missing key";
    EXPECT_TRUE(store.has("level"));

    store.set_int("money", -250);
    store.set_int("big", 2147483647);
    store.set_int("small", -2147483647 - 1);
    EXPECT_EQ(store.get_int("money"), -250);
    EXPECT_EQ(store.get_int("big"), 2147483647);
    EXPECT_EQ(store.get_int("small"), -2147483647 - 1);
}

TEST(SettingsStore, KeysAreCaseSensitive) {
    rt::SettingsStore store;
    store.set_int("money", 5);
    store.set_int("Money", 800);
    EXPECT_EQ(store.get_int("money"), 5);
    EXPECT_EQ(store.get_int("Money"), 800);
    EXPECT_FALSE(store.has("MONEY"));
}

TEST(SettingsStore, KeysAreStoredLiterallyWhateverTheyContain) {
    const std::string keys[] = {
        "it's", "\"quoted\"", "x'); DROP TABLE settings; --", "a\" OR \"1\"=\"1",
        "%_*?", "",           std::string("nul\0inside", 10), "üñí©ødé",
    };
    TempDir dir;
    const auto file = dir.path() / "store.db";
    {
        rt::SettingsStore store;
        store.open(file);
        for (std::size_t i = 0; i < std::size(keys); ++i) store.set_int(keys[i], static_cast<int>(i) + 1);
        store.set_int("victim", 99);
        for (std::size_t i = 0; i < std::size(keys); ++i)
            EXPECT_EQ(store.get_int(keys[i]), static_cast<int>(i) + 1) << "key #" << i;
        EXPECT_FALSE(store.has("x")) << "a key with SQL in it matches nothing else";
    }
    rt::SettingsStore reopened;
    EXPECT_EQ(reopened.open(file), "") << "the file is still a valid store";
    EXPECT_EQ(reopened.get_int("victim"), 99);
    EXPECT_EQ(reopened.keys().size(), std::size(keys) + 1);
    EXPECT_EQ(reopened.get_int(keys[6]), 7) << "the whole key counts, including bytes after a NUL";
}

TEST(SettingsStore, KeysListsEveryEntrySortedByKey) {
    rt::SettingsStore store;
    store.set_int("tutorial", 1);
    store.set_int("Money", 800);
    store.set_int("alinanKosuBandiSayisi", 3);
    store.set_int("Money", 900);
    using Entries = std::vector<std::pair<std::string, int>>;
    EXPECT_EQ(store.keys(), (Entries{{"Money", 900}, {"alinanKosuBandiSayisi", 3}, {"tutorial", 1}}));
}

TEST(SettingsStore, ValuesSurviveReopeningTheFileAndOpenReplacesMemoryContents) {
    TempDir dir;
    const auto file = dir.path() / "nested" / "folder" / "store.db";
    {
        rt::SettingsStore store;
        store.set_int("before-open", 1);
        EXPECT_EQ(store.open(file, rt::StoreLocation::Own), "");
        EXPECT_FALSE(store.in_memory());
        EXPECT_EQ(store.path(), file);
        EXPECT_FALSE(store.has("before-open"));
        store.set_int("Salon", 1);
        store.set_int("Barmen", 2);
        store.flush();
        store.set_int("Barmen", 3);  // no flush: still durable
    }
    rt::SettingsStore store;
    store.open(file);
    EXPECT_EQ(store.get_int("Salon"), 1);
    EXPECT_EQ(store.get_int("Barmen"), 3);
    store.open_in_memory();
    EXPECT_TRUE(store.in_memory());
    EXPECT_FALSE(store.has("Salon"));
}

TEST(SettingsStore, AsAWorldServiceItWorksInMemoryUntilOpened) {
    TempDir dir;
    rt::World world;
    auto& store = world.service<rt::SettingsStore>();
    EXPECT_TRUE(store.in_memory());
    store.set_int("sound", 0);
    EXPECT_EQ(store.get_int("sound", 1), 0);
    store.open(dir.path() / "store.db");
    EXPECT_EQ(&world.service<rt::SettingsStore>(), &store);
    EXPECT_EQ(store.get_int("sound", 1), 1);
    EXPECT_TRUE(world.log().entries().empty());
}

class DefaultStorePath : public ::testing::Test {
  protected:
    void SetUp() override {
        for (auto* name : {"XDG_DATA_HOME", "HOME"})
            if (const char* v = std::getenv(name)) saved_.emplace_back(name, v);
    }
    void TearDown() override {
        ::unsetenv("XDG_DATA_HOME");
        for (auto& [name, value] : saved_) ::setenv(name.c_str(), value.c_str(), 1);
    }
    std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(DefaultStorePath, FollowsXdgDataHomeElseTheHomeFolder) {
    ::setenv("HOME", "/home/player", 1);
    ::setenv("XDG_DATA_HOME", "/data/xdg", 1);
    EXPECT_EQ(rt::default_store_path(), "/data/xdg/gymfloor/store.db");
    ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(rt::default_store_path(), "/home/player/.local/share/gymfloor/store.db");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(rt::default_store_path(), "/home/player/.local/share/gymfloor/store.db");
}

}  // namespace
