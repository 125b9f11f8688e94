// Command-line values that would do nothing, run forever or quietly fall back to a default: each is refused
// with status 2 and a message naming the flag, before any store or content is touched.
#include <gtest/gtest.h>

#include "app/cli.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

int run(std::vector<std::string> args, std::string& err) {
    args.insert(args.begin(), "gymfloor");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    const int status = gymfloor::run_cli(static_cast<int>(argv.size()), argv.data());
    err = testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    return status;
}

TEST(CommandLineBounds, ValuesThatWouldDoNothingOrRunForeverAreRefused) {
    testing_support::TempDir dir;
    const std::string store = (dir.path() / "store.db").string();
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--headless", "--seconds", "nan"}, "--seconds: expected a number of seconds from 0 to 86400"},
        {{"--headless", "--seconds", "inf"}, "--seconds: expected"},
        {{"--headless", "--seconds", "1e23"}, "--seconds: expected"},
        {{"--headless", "--seconds", "-1"}, "--seconds: expected"},
        {{"--headless", "--store", ""}, "--store needs a file path, found an empty one"},
        {{"--headless", "--content", ""}, "--content needs a folder, found an empty one"},
        {{"--headless", "--script", ""}, "--script needs a file or -, found an empty one"},
        {{"--check-content", "--script", "-"},
         "--check-content only checks the content; it runs no game for --script"},
        {{"--check-content", "--autoplay"}, "--check-content only checks the content"},
        {{"--headless", "--strict"}, "--strict stops a script at its first error; it needs --script"},
        {{"--headless", "--store", store, "--script", dir.path().string()}, "is a folder, not a script file"},
        {{"--headless", "--store", store, "--script", (dir.path() / "missing.txt").string()}, "cannot read"},
    };
    for (const Case& c : cases) {
        std::string what;
        for (auto& a : c.args) what += a + " ";
        std::string err;
        EXPECT_EQ(run(c.args, err), 2) << what;
        EXPECT_NE(err.find(c.says), std::string::npos) << what << "-> " << err;
    }
    EXPECT_FALSE(std::filesystem::exists(store)) << "a refused command line touches no store";
}

}  // namespace
