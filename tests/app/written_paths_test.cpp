// Files the game writes outside its store: pictures and the analytics log. A script names a picture and it
// lands in the screenshot folder; nothing existing is overwritten unless asked; no symbolic link at the
// path is followed; the analytics log is private.
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/cli.hpp"
#include "app/screenshot_files.hpp"
#include "frame/analytics.hpp"
#include "runtime/render/scene_renderer.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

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
    EXPECT_TRUE(fs::is_directory(folder));

    // An existing picture, or a link in its place, is kept unless the script asks to replace it.
    std::ofstream(folder / "taken.png") << "old";
    fs::create_symlink(dir.path() / "elsewhere", folder / "link.png");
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
    EXPECT_EQ(read(dir.path() / "pic.png").substr(1, 3), "PNG");
    EXPECT_NE(rt::write_png((dir.path() / "no-such-folder" / "p.png").string(), 4, 4, pixels), "");
    for (const auto& e : fs::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().find(".partial-"), std::string::npos) << e.path();
}

TEST(CommandLineScreenshot, DashAndAnExistingFileAreRefusedUnlessOverwriteIsGiven) {
    TempDir dir;
    const std::string existing = (dir.path() / "shot.png").string();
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

TEST(AnalyticsLog, IsCreatedPrivateAndALinkInItsPlaceIsNotFollowed) {
    TempDir dir;
    {
        rt::World world;
        auto& analytics = world.service<QelTemplate::AnalyticsClient>();
        analytics.set_folder(dir.path());
        analytics.initialise();
        struct stat st {};
        ASSERT_EQ(::stat((dir.path() / "analytics.log").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    fs::remove(dir.path() / "analytics.log");
    std::ofstream(dir.path() / "target") << "someone else's file";
    fs::create_symlink(dir.path() / "target", dir.path() / "analytics.log");
    rt::World world;
    auto& analytics = world.service<QelTemplate::AnalyticsClient>();
    analytics.set_folder(dir.path());
    analytics.initialise();
    EXPECT_EQ(read(dir.path() / "target"), "someone else's file");
    ASSERT_FALSE(world.log().entries().empty());
    EXPECT_NE(world.log().entries()[0].text.find("analytics: cannot append"), std::string::npos);
}

}  // namespace
