// Command-line values that would do nothing, run forever or quietly fall back to a default: each is refused
// with status 2 and a message naming the flag, before any store or content is touched.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

#include <sys/stat.h>

#include "app/entry/cli.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using testing_support::TempDir;

// Runs the real command-line entry point inside the test process and returns its exit status, with
// everything written to stderr placed in err. The arguments come by value because the program name
// has to go in front of them; the caller's list stays as it was.
int run(std::vector<std::string> args, std::string& err) {
    args.insert(args.begin(), "gymfloor");
    std::vector<char*> argv;
    // argv holds bare pointers into the strings of args, so args must not grow or change from here
    // until run_cli returns.
    for (auto& a : args) argv.push_back(a.data());
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    const int status = gymfloor::run_cli(static_cast<int>(argv.size()), argv.data());
    err = testing::internal::GetCapturedStderr();
    // Ends the stdout capture and drops the text: a test that needs what was printed there cannot
    // use this helper.
    testing::internal::GetCapturedStdout();
    return status;
}

TEST(CommandLineBounds, ValuesThatWouldDoNothingOrRunForeverAreRefused) {
    testing_support::TempDir dir;
    const std::string store = (dir.path() / "store.db").string();
    const auto fifo = dir.path() / "script.fifo";
    // Nothing ever writes to this FIFO, so a plain open for reading would block and hang the test
    // instead of failing it. The assertion stops the test if the FIFO was not made, since its row
    // would then meet a missing file.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto huge = dir.write("huge.txt", "frames 1\n");
    // Grows the file to 16 * 1048576 + 1 = 16777217 bytes, one more than the limit named in the
    // expected message. The added bytes read as zeros, so there is no need to write them out.
    std::filesystem::resize_file(huge, (16u << 20) + 1);
    // Each row pairs a command line with a piece of text its error must contain; a short piece
    // such as "--seconds: expected" leaves the rest of the wording free. The 5000-character path
    // is also a single overlong name, so its row fixes which of the two complaints is made: the
    // one about the whole path.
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
        // Inputs without end: refused before a byte is read.
        {{"--headless", "--store", store, "--script", "/dev/zero"},
         "--script: /dev/zero is not a regular file (it is a character device)"},
        {{"--headless", "--store", store, "--script", "/dev/full"}, "/dev/full is not a regular file"},
        {{"--headless", "--store", store, "--script", fifo.string()}, "is not a regular file (it is a FIFO)"},
        {{"--headless", "--store", store, "--script", huge.string()}, "is longer than 16777216 bytes"},
        // Paths no file system call could take.
        {{"--headless", "--content", std::string(5000, 'c')},
         "--content: the path is 5000 characters long, longer than the system allows"},
        {{"--check-content", "--content", "/" + std::string(300, 'c')},
         "--content: a name in the path is 300 characters long"},
        {{"--headless", "--store", (dir.path() / std::string(256, 's')).string()},
         "--store: a name in the path is 256 characters long"},
    };
    for (const Case& c : cases) {
        std::string what;
        // Joins the arguments into one line so that a failure shows which row it came from.
        for (auto& a : c.args) what += a + " ";
        std::string err;
        EXPECT_EQ(run(c.args, err), 2) << what;
        EXPECT_NE(err.find(c.says), std::string::npos) << what << "-> " << err;
    }
    // Checked once after the loop, so a store created by any of the rows that pass this path fails
    // the test.
    EXPECT_FALSE(std::filesystem::exists(store)) << "a refused command line touches no store";
}

}  // namespace

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes exact. A file that cannot be opened gives an empty string, not an
// error.
std::string bytes_of(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Every file under the folder with its bytes and permissions.
std::map<std::string, std::pair<std::string, fs::perms>> files_under(const fs::path& folder) {
    std::map<std::string, std::pair<std::string, fs::perms>> out;
    // Keys are relative to the folder. Folders are entered too, with empty contents, so a new or
    // removed folder also shows. symlink_status gives the permissions of a link itself, not those
    // of its target.
    for (const auto& e : fs::recursive_directory_iterator(folder))
        out[e.path().lexically_relative(folder).string()] = {e.is_regular_file() ? bytes_of(e.path()) : "",
                                                             fs::symlink_status(e.path()).permissions()};
    return out;
}

// A --store that names something other than the game's store: status 1, a message naming the file, and
// not a byte, a mode bit or a file name changed anywhere in the folder.
TEST(CommandLineStore, APathThatIsNotTheGamesStoreIsRefusedAndLeftAsItWas) {
    struct Case {
        const char* what;
        std::function<fs::path(const TempDir&)> make;  // returns the --store path
        std::vector<std::string> says;
    } cases[] = {
        {"the player's notes",
         [](const TempDir& d) {
             const auto notes = d.write("notes.txt", "root:x:0:0:root:/root:/bin/bash\n");
             // Sets the mode explicitly so that it does not depend on the umask of whoever runs
             // the tests.
             fs::permissions(notes, fs::perms(0644));
             return notes;
         },
         {"notes.txt is not a settings store (it is not a SQLite database)", "it was left as it is"}},
        {"a folder that does not exist",
         [](const TempDir& d) { return d.path() / "nonexistent" / "x"; },
         {"nonexistent does not exist"}},
        {"a log whose store is missing",
         [](const TempDir& d) {
             // Only the log is written; the store path returned next names a file that does not
             // exist.
             d.write("store.db-wal", std::string(4152, '\x37'));
             return d.path() / "store.db";
         },
         {"store.db is missing but its write-ahead log", "store.db-wal"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string store = c.make(dir).string();
        // The script lives in a folder of its own, which keeps it out of the before and after
        // listings of the store's folder.
        const TempDir scripts;
        const auto script = scripts.write("script.txt", "frames 1\n");
        // Taken after make has set up the case and before the run, so any difference found later
        // comes from the run.
        const auto before = files_under(dir.path());
        std::string err;
        EXPECT_EQ(run({"--headless", "--store", store, "--script", script.string()}, err), 1);
        for (const auto& s : c.says) EXPECT_NE(err.find(s), std::string::npos) << err;
        // Comparing whole maps catches a file added beside the store as well as one removed,
        // rewritten or given another mode.
        EXPECT_EQ(files_under(dir.path()), before);
    }
}

// A line no script has (a binary file, a device behind standard input): the run stops there with status 2
// and says where.
TEST(CommandLineScript, ALineLongerThanAnyScriptLineStopsTheRun) {
    TempDir dir;
    const auto script = dir.write("script.txt", "frames 1\n" + std::string(70000, 'x') + "\nframes 1\n");
    std::string err;
    // This error is expected on stdout, which the run helper throws away, so the test builds argv
    // and calls run_cli itself.
    testing::internal::CaptureStdout();
    std::vector<std::string> args{"gymfloor", "--headless",   "--store", (dir.path() / "store.db").string(),
                                  "--script", script.string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    const int status = gymfloor::run_cli(static_cast<int>(argv.size()), argv.data());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 2);
    EXPECT_NE(out.find("error: " + script.string() + " line 2 is longer than 65536 characters"),
              std::string::npos)
        << out.substr(0, 300);
}

}  // namespace
