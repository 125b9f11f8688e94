// What the command line says when asked for something it cannot do: the combination refused with status 2,
// the range of a window size, a folder that holds no content, a store that cannot be written.
#include <fstream>

#include <gtest/gtest.h>

#include "app/entry/cli.hpp"
#include "app/setup/game_setup.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

// Each row goes through parse_options alone, so no game starts. A refused row needs both an empty
// result and its fragment somewhere in the error, which leaves the wording around the fragment
// free to change.
TEST(CommandLine, RefusedCombinationsAndRangesSayWhy) {
    struct Case {
        std::vector<std::string> args;
        const char* says;  // empty: accepted
    } cases[] = {
        {{"--headless", "--screenshot", "a.png"}, "cannot run --headless"},
        {{"--script", "-"}, "add --headless"},
        {{"--screenshot", "a.png", "--script", "-"}, "add --headless"},
        {{"--window", "10x10"}, "each side from 16 to 8192"},
        {{"--window", "9000x100"}, "each side from 16 to 8192"},
        {{"--headless", "--script", "-"}, ""},
        {{"--screenshot", "a.png", "--seconds", "0"}, ""},
        {{"--window", "1280x720"}, ""},
        {{"--scene-scale", "0.1"}, "from 0.25 to 1"},
        {{"--scene-scale", "1.5"}, "from 0.25 to 1"},
        {{"--scene-scale", "half"}, "from 0.25 to 1"},
        {{"--scene-scale", "0.5"}, ""},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto options = gymfloor::parse_options(c.args, error);
        // Labels a failure with the first and last argument only: the row with both --screenshot
        // and --script reads "--screenshot -".
        const std::string what = c.args.front() + " " + c.args.back();
        // Accepted rows need their own branch: find on an empty text succeeds at position 0, so
        // the message check below could not fail for them.
        if (*c.says == 0) {
            EXPECT_TRUE(options) << what << ": " << error;
        } else {
            EXPECT_FALSE(options) << what;
            EXPECT_NE(error.find(c.says), std::string::npos) << what << ": " << error;
        }
    }
}

TEST(CommandLine, AHeadlessScreenshotIsRefusedWithStatusTwo) {
    const char* argv[] = {"gymfloor", "--headless", "--screenshot", "a.png"};
    testing::internal::CaptureStderr();
    // The count includes the program name, so it has to change along with argv.
    EXPECT_EQ(gymfloor::run_cli(4, const_cast<char**>(argv)), 2);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("--screenshot"), std::string::npos) << err;
}

TEST(CommandLine, StartingSaysWhatIsWrongWithTheContentOrTheStore) {
    testing_support::TempDir dir;
    // The temporary stream closes at the end of this statement, so the file is on disk before any
    // case runs. Being a regular file, it cannot act as the parent folder of a-file/s.db, which
    // makes that store path fail whatever the user's permissions.
    std::ofstream(dir.path() / "a-file") << "not a folder";
    struct Case {
        const char* what;
        std::string content, store;
        // Every text in says must appear in the error and none in never may; the second case uses
        // never to catch a prefix written twice, as in "gymfloor: gymfloor".
        std::vector<std::string> says, never;
    } cases[] = {
        {"a folder that is not a content folder",
         dir.path().string(),
         (dir.path() / "s.db").string(),
         {"is not a content folder", dir.path().string()},
         {}},
        {"a store that cannot be made",
         "",
         (dir.path() / "a-file" / "s.db").string(),
         {"--store", "a-file"},
         {"store: settings store", "gymfloor: gymfloor"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gymfloor::Options options;
        options.headless = true;
        options.content_dir = c.content;
        options.store_path = c.store;
        // Declared inside the loop so that one case's message cannot satisfy the next.
        std::string error;
        EXPECT_FALSE(gymfloor::start_game(options, error));
        for (const auto& s : c.says) EXPECT_NE(error.find(s), std::string::npos) << error;
        for (const auto& s : c.never) EXPECT_EQ(error.find(s), std::string::npos) << error;
    }
}

}  // namespace
