// Files the game writes outside its store: pictures and the analytics log. A script names a picture and it
// lands in the screenshot folder; nothing existing is overwritten unless asked; no symbolic link at the
// path is followed; the analytics log is private, written only to a regular file, and a failed write of
// it is a warning the game goes on after.
#include <fstream>
#include <functional>
#include <iterator>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/autoplay/autoplay_record.hpp"
#include "app/autoplay/autoplay_report.hpp"
#include "app/setup/options.hpp"
#include "app/setup/screenshot_files.hpp"
#include "frame/analytics.hpp"
#include "runtime/render/scene_renderer.hpp"
#include "runtime/store/settings_store.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// Returns the file's bytes unchanged, following a link if the path is one. A path that cannot be
// opened gives an empty string instead of an error, so a missing file shows up in the caller's
// comparison.
std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// An accepted name must come back as the full path under the folder, with .png added only when it
// is absent; a refused one gives an empty path and an error that names the folder. The dot in
// v1.2_end-of-day does not count as an extension, so that name still gains .png.
TEST(ScriptScreenshots, ANameLandsInTheFolderAndAnythingElseIsRefused) {
    TempDir dir;
    const auto folder = dir.path() / "shots";
    std::ofstream(dir.path() / "elsewhere") << "keep";
    struct Case {
        const char* name;
        bool replace;
        const char* file;  // under the folder; empty: refused
    } cases[] = {
        {"title", false, "title.png"},
        {"title.png", false, "title.png"},
        {"v1.2_end-of-day", false, "v1.2_end-of-day.png"},
        {"../elsewhere", false, ""},
        {"/tmp/x.png", false, ""},
        {"a/b.png", false, ""},
        {"-", false, ""},
        {"-rf", false, ""},
        {".hidden", false, ""},
        {"", false, ""},
        {"sp ace", false, ""},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto file = gymfloor::script_screenshot_file(c.name, folder, c.replace, error);
        if (*c.file) {
            EXPECT_EQ(file, folder / c.file) << c.name << ": " << error;
        } else {
            EXPECT_TRUE(file.empty()) << c.name << " -> " << file;
            EXPECT_NE(error.find(folder.string()), std::string::npos) << error;
        }
    }
    // Nothing in the test creates the folder, so script_screenshot_file must have done it; the
    // files planted next need it to exist.
    EXPECT_TRUE(fs::is_directory(folder));

    // An existing picture, or a link in its place, is kept unless the script asks to replace it.
    std::ofstream(folder / "taken.png") << "old";
    fs::create_symlink(dir.path() / "elsewhere", folder / "link.png");
    // The names come without .png, so the check for an existing file has to be made on the
    // completed name: "taken" becomes taken.png, which is there. Only the returned path is
    // examined; no picture is written.
    for (const char* name : {"taken", "link"}) {
        std::string error;
        EXPECT_TRUE(gymfloor::script_screenshot_file(name, folder, false, error).empty()) << name;
        EXPECT_NE(error.find("exists; add 'replace'"), std::string::npos) << error;
        EXPECT_FALSE(gymfloor::script_screenshot_file(name, folder, true, error).empty()) << name;
    }
}

TEST(WritePng, ReplacesALinkInsteadOfWritingThroughItAndLeavesNoPartialFile) {
    TempDir dir;
    std::ofstream(dir.path() / "target") << "someone else's file";
    fs::create_symlink(dir.path() / "target", dir.path() / "pic.png");
    const std::vector<unsigned char> pixels(4 * 4 * 4, 200);
    EXPECT_EQ(rt::write_png((dir.path() / "pic.png").string(), 4, 4, pixels), "");
    EXPECT_EQ(read(dir.path() / "target"), "someone else's file");
    EXPECT_FALSE(fs::is_symlink(dir.path() / "pic.png"));
    // A PNG file begins with the byte 0x89 followed by the letters PNG, hence the offset of 1.
    EXPECT_EQ(read(dir.path() / "pic.png").substr(1, 3), "PNG");
    EXPECT_NE(rt::write_png((dir.path() / "no-such-folder" / "p.png").string(), 4, 4, pixels), "");
    // This runs after one successful and one failed write, and neither may leave a temporary file
    // in the folder.
    for (const auto& e : fs::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().find(".partial-"), std::string::npos) << e.path();
}

TEST(CommandLineScreenshot, DashAndAnExistingFileAreRefusedUnlessOverwriteIsGiven) {
    TempDir dir;
    const std::string existing = (dir.path() / "shot.png").string();
    // The file has to exist before parsing, because parse_options itself must refuse it; the
    // second and third rows differ only in --overwrite.
    std::ofstream(existing) << "old";
    struct Case {
        std::vector<std::string> args;
        const char* says;  // empty: accepted
    } cases[] = {
        {{"--screenshot", "-"}, "not to standard output"},
        {{"--screenshot", existing}, "exists; give --overwrite"},
        {{"--screenshot", existing, "--overwrite"}, ""},
        {{"--overwrite"}, "it needs --screenshot"},
        {{"--headless", "--screenshot-dir", ""}, "found an empty one"},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto options = gymfloor::parse_options(c.args, error);
        if (*c.says) {
            EXPECT_FALSE(options) << c.args[0];
            EXPECT_NE(error.find(c.says), std::string::npos) << error;
        } else {
            EXPECT_TRUE(options) << error;
        }
    }
}

// The permission bits of the entry itself: lstat does not follow a link, and the mask drops the
// file type, so a regular file's 0100600 becomes 0600. If lstat fails, the test is marked failed
// and the zeroed struct gives 0.
unsigned mode_of(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
}

// Each row puts something at the log's path, then starts the analytics client on that folder. An
// absent or regular file must end up with a new line, mode 0600 and no warning; anything else must
// leave exactly one warning in the world's log.
TEST(AnalyticsLog, IsWrittenPrivatelyToARegularFileOrNotAtAll) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& log)> make;  // what lies at the log's path first
        bool written;
    } cases[] = {
        {"no log yet", [](const fs::path&) {}, true},
        {"a log readable by all",
         [](const fs::path& log) {
             // This earlier line contains " app_start version=" too, which is why the check after
             // the start searches only from before.size() onwards.
             std::ofstream(log) << "2026-01-01T00:00:00Z app_start version=0 platform=desktop\n";
             fs::permissions(log, fs::perms(0644));
         },
         true},
        {"a link to someone else's file",
         [](const fs::path& log) {
             std::ofstream(log.parent_path() / "target") << "someone else's file";
             fs::permissions(log.parent_path() / "target", fs::perms(0644));
             fs::create_symlink(log.parent_path() / "target", log);
         },
         false},
        {"a FIFO, which nobody reads", [](const fs::path& log) { ASSERT_EQ(::mkfifo(log.c_str(), 0644), 0); },
         false},
        {"a folder", [](const fs::path& log) { fs::create_directory(log); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const auto log = dir.path() / "analytics.log";
        c.make(log);
        // symlink_status does not follow a link, and only a regular file is read: opening a FIFO
        // for reading without a writer would block the test. For the rows without a regular file
        // `before` stays empty.
        const std::string before = fs::is_regular_file(fs::symlink_status(log)) ? read(log) : "";
        rt::World world;
        auto& analytics = world.service<QelTemplate::AnalyticsClient>();
        analytics.set_folder(dir.path());
        analytics.initialise();  // returns: a FIFO without a reader does not hold the start
        if (c.written) {
            EXPECT_EQ(mode_of(log), 0600u);
            const std::string after = read(log);
            // rfind from position 0 can match only at the very start, so this asks whether the old
            // bytes still begin the file; without an earlier log it holds trivially.
            EXPECT_EQ(after.rfind(before, 0), 0u) << "appended to";
            EXPECT_NE(after.find(" app_start version=", before.size()), std::string::npos) << after;
            EXPECT_TRUE(world.log().entries().empty());
        } else {
            ASSERT_EQ(world.log().entries().size(), 1u);
            EXPECT_EQ(world.log().entries()[0].level, rt::LogLevel::Warning);
            EXPECT_NE(world.log().entries()[0].text.find("analytics: cannot append to " + log.string()),
                      std::string::npos)
                << world.log().entries()[0].text;
        }
        if (fs::exists(dir.path() / "target")) {
            EXPECT_EQ(read(dir.path() / "target"), "someone else's file");
            EXPECT_EQ(mode_of(dir.path() / "target"), 0644u);
        }
    }
}

// A store named relative to the working folder: the log goes beside it, as for an absolute path.
TEST(AnalyticsLog, IsWrittenBesideAStoreNamedRelatively) {
    TempDir dir;
    const auto previous = fs::current_path();
    fs::current_path(dir.path());
    // Puts the working folder back on every way out of the test. Locals are destroyed in reverse
    // order, so the world goes first, then this, while `previous` is still alive for the
    // reference, and the temporary folder is removed only after the process has left it.
    struct Back {
        const fs::path& to;
        ~Back() { fs::current_path(to); }
    } back{previous};
    rt::World world;
    // No set_folder here: the client has to work out the folder from the store's path, and a bare
    // file name has an empty parent path. The store must therefore be open before initialise.
    world.service<rt::SettingsStore>().open("store.db");
    world.service<QelTemplate::AnalyticsClient>().initialise();
    EXPECT_NE(read(dir.path() / "analytics.log").find(" app_start version="), std::string::npos);
}

// The report's files are each written whole under a fresh name and renamed into place: a link planted at
// a report file's name is replaced, and what it pointed at keeps every byte.
TEST(ReportFiles, APlantedLinkIsReplacedNeverWrittenThrough) {
    TempDir dir;
    const auto out = dir.path() / "report";
    fs::create_directories(out);
    std::ofstream(dir.path() / "target") << "someone else's file";
    // All three links share one target, so a single comparison afterwards covers writing through
    // any of them.
    for (const char* name : {"summary.txt", "timeline.csv", "money.png"})
        fs::create_symlink(dir.path() / "target", out / name);
    std::ofstream(out / "stuck.csv") << "an older report";
    gymfloor::PlayRecord record;
    record.finish();
    ASSERT_EQ(gymfloor::write_report(out.string(), record, {1, 0, 20, "a test store"}), "");
    EXPECT_EQ(read(dir.path() / "target"), "someone else's file");
    for (const char* name : {"summary.txt", "timeline.csv", "money.png", "stuck.csv"}) {
        SCOPED_TRACE(name);
        // symlink_status looks at the entry itself. A link still in place would pass if it were
        // followed, since its target is a regular file.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(out / name)));
        EXPECT_NE(read(out / name), "an older report");
    }
    for (const auto& e : fs::directory_iterator(out))
        EXPECT_EQ(e.path().filename().string().find(".partial-"), std::string::npos)
            << "no file left half-done";
}

}  // namespace
