// Content past the documented limits (nesting depth, objects per load, JSON nesting, numbers a double
// cannot hold, file size) and files that are not content (a link out of the content folder, a FIFO, a
// device) are refused cleanly, with the file and the place, by both the content check and the game's own
// loading, without reading past a limit or waiting; content just inside the limits loads.
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <ostream>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/content_check/content_check.hpp"
#include "app/setup/game_setup.hpp"
#include "runtime/content/file_io.hpp"
#include "runtime/content/loader.hpp"
#include "runtime/content/resources.hpp"
#include "runtime/fx/material.hpp"
#include "runtime/reflect/values.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using testing_support::TempDir;
namespace fs = std::filesystem;

// The content folder of a case: content/ in its temporary folder, with room beside it for what lies
// outside the content.
struct ContentFolder {
    const TempDir& dir;
    fs::path root() const { return dir.path() / "content"; }
    fs::path outside() const { return dir.path() / "outside"; }
    fs::path write(const std::string& relative, const std::string& text) const {
        return dir.write("content/" + relative, text);
    }
    // Puts a symbolic link at `relative` in the content folder.
    void link(const std::string& relative, const fs::path& target) const {
        fs::create_directories((root() / relative).parent_path());
        fs::create_symlink(target, root() / relative);
    }
};

std::string nested_objects(int levels) {
    std::string j;
    for (int i = 0; i < levels; ++i) j += R"({"name": "L)" + std::to_string(i) + R"(", "children": [)";
    j += R"({"name": "Leaf"})";
    for (int i = 0; i < levels; ++i) j += "]}";
    return R"({"objects": [)" + j + "]}";
}

struct LimitCase {
    const char* name;
    // Test output names the case, not the bytes of the row.
    friend void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }
    std::function<void(const ContentFolder&)> write;  // writes scenes/s.json and any prefabs
    const char* file;                                 // where the problem is reported
    const char* message;                              // part of the message; empty: loads without error
};

const LimitCase limit_cases[] = {
    {"ObjectsNestedWithinTheLimit",
     [](const ContentFolder& d) { d.write("scenes/s.json", nested_objects(20)); }, "", ""},
    {"ObjectsNested30Levels", [](const ContentFolder& d) { d.write("scenes/s.json", nested_objects(30)); },
     "scenes/s.json", "objects nested deeper than 24 levels"},
    // Deeper still, the file's JSON nesting is refused before anything is built.
    {"ObjectsNested34Levels", [](const ContentFolder& d) { d.write("scenes/s.json", nested_objects(34)); },
     "scenes/s.json", "nested deeper than 64 levels at line 1, column"},
    {"JsonNested10000Levels",
     [](const ContentFolder& d) {
         d.write("scenes/s.json", R"({"objects": [{"name": "A", "comment": )" + std::string(10000, '[') +
                                      std::string(10000, ']') + "}]}");
     },
     "scenes/s.json", "nested deeper than 64 levels at line 1, column"},
    {"ChainOf100Prefabs",
     [](const ContentFolder& d) {
         for (int i = 0; i < 100; ++i)
             d.write("prefabs/P" + std::to_string(i) + ".json",
                     i == 99 ? std::string(R"({"object": {"name": "End"}})")
                             : R"({"object": {"prefab": "prefabs/P)" + std::to_string(i + 1) + R"("}})");
         d.write("scenes/s.json", R"({"objects": [{"prefab": "prefabs/P0"}]})");
     },
     "prefabs/P", "prefabs nested deeper than 16 levels"},
    {"PrefabFanOut",
     [](const ContentFolder& d) {
         // Each level holds eight of the next: 8^8 objects at the bottom, only 9 levels deep.
         for (int i = 0; i < 8; ++i) {
             const std::string kid = R"({"prefab": "prefabs/F)" + std::to_string(i + 1) + R"("})";
             std::string kids = kid;
             for (int k = 1; k < 8; ++k) kids += ", " + kid;
             d.write("prefabs/F" + std::to_string(i) + ".json",
                     R"({"object": {"name": "F", "children": [)" + kids + "]}}");
         }
         d.write("prefabs/F8.json", R"({"object": {"name": "Leaf"}})");
         d.write("scenes/s.json", R"({"objects": [{"prefab": "prefabs/F0"}]})");
     },
     "prefabs/F", "more than 20000 objects in one load"},
    {"NumberTooLargeForADouble",
     [](const ContentFolder& d) {
         d.write("scenes/s.json", "{\"objects\": [\n  {\"name\": \"A\", \"position\": [1e400, 0, 0]}]}");
     },
     "scenes/s.json", "not valid JSON at line 2, column 30"},
    // A listener waiting for its target when a later error stops the load: nothing may stay behind (the
    // leak checker of the sanitizer build sees it).
    {"PendingReferencesOfAFailedLoad",
     [](const ContentFolder& d) {
         d.write("scenes/s.json", R"({"objects": [
             {"name": "B", "id": "b", "components": [{"type": "Button", "on_click": [{"target": "@b", "method": "m"}]},
                                                      {"type": "Text3D", "text": "x"}]},
             {"name": "C", "components": [{"type": "Text3D", "no_such_field": 1}]}]})");
     },
     "scenes/s.json", "unknown field of Text3D"},
    // The same inside a prefab instance, whose references wait in a list of their own.
    {"PendingReferencesOfAFailedPrefab",
     [](const ContentFolder& d) {
         d.write("prefabs/P.json", R"({"object": {"name": "P", "children": [
             {"name": "B", "id": "b", "components": [{"type": "Button", "on_click": [{"target": "@b", "method": "m"}]}]},
             {"name": "C", "components": [{"type": "Text3D", "no_such_field": 1}]}]}})");
         d.write("scenes/s.json", R"({"objects": [{"prefab": "prefabs/P"}]})");
     },
     "prefabs/P.json", "unknown field of Text3D"},
    {"TruncatedFile",
     [](const ContentFolder& d) { d.write("scenes/s.json", "{\"objects\": [{\"name\": \"A\", "); },
     "scenes/s.json", "not valid JSON at line 1"},
    {"FileLongerThanTheLimit",
     [](const ContentFolder& d) {
         const auto file = d.write("scenes/s.json", R"({"objects": []})");
         fs::resize_file(file, rt::kMaxContentFileBytes + 1);  // sparse: nothing is written
     },
     "scenes/s.json", "is longer than 16777216 bytes"},
    {"SceneLinkedOutOfTheContentFolder",
     [](const ContentFolder& d) {
         d.dir.write("outside/secret.json", R"({"objects": [{"name": "Secret"}]})");
         d.link("scenes/s.json", d.outside() / "secret.json");
     },
     "scenes/s.json", "leads out of the content folder"},
    {"PrefabLinkedOutOfTheContentFolder",
     [](const ContentFolder& d) {
         d.dir.write("outside/P.json", R"({"object": {"name": "P"}})");
         d.link("prefabs/P.json", d.outside() / "P.json");
         d.write("scenes/s.json", R"({"objects": [{"prefab": "prefabs/P"}]})");
     },
     "prefabs/P.json", "leads out of the content folder"},
    // Neither is read: a device has no end and a FIFO without a writer never answers.
    {"PrefabLinkedToDevZero",
     [](const ContentFolder& d) {
         d.link("prefabs/Z.json", "/dev/zero");
         d.write("scenes/s.json", R"({"objects": [{"prefab": "prefabs/Z"}]})");
     },
     "prefabs/Z", "no prefab"},
    {"PrefabThatIsAFifo",
     [](const ContentFolder& d) {
         fs::create_directories(d.root() / "prefabs");
         ASSERT_EQ(::mkfifo((d.root() / "prefabs" / "F.json").c_str(), 0600), 0);
         d.write("scenes/s.json", R"({"objects": [{"prefab": "prefabs/F"}]})");
     },
     "prefabs/F", "no prefab"},
    {"SceneThatIsAFifo",
     [](const ContentFolder& d) {
         fs::create_directories(d.root() / "scenes");
         ASSERT_EQ(::mkfifo((d.root() / "scenes" / "s.json").c_str(), 0600), 0);
     },
     "scenes/s", "no such scene"},
};

class ContentLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(ContentLimits, AreRefusedWithFileAndPlaceByTheCheckAndTheGame) {
    const LimitCase& c = GetParam();
    TempDir dir;
    const ContentFolder content{dir};
    content.write("scenes/build.json", R"({"scenes": ["s"]})");
    c.write(content);
    gymfloor::Options options;
    options.content_dir = content.root().string();

    // The check: one breach says what and where (the rest are the scene contract this tiny folder lacks).
    auto check_world = gymfloor::make_world(options);
    const auto breaches = gymfloor::find_content_breaches(*check_world);
    bool reported = false;
    std::string all;
    for (auto& b : breaches) {
        const std::string line = b.file + " " + b.path + ": " + b.message;
        all += "  " + line + "\n";
        if (*c.message && line.find(c.message) != std::string::npos && line.find(c.file) != std::string::npos)
            reported = true;
        if (!*c.message) {
            EXPECT_EQ(line.find("not valid JSON"), std::string::npos) << line;
            EXPECT_EQ(line.find("nested deeper"), std::string::npos) << line;
        }
    }
    if (*c.message) {
        EXPECT_TRUE(reported) << "expected \"" << c.message << "\" in " << c.file << " among:\n" << all;
    }

    // The game: a content error naming the file, or a clean load.
    auto game_world = gymfloor::make_world(options);
    std::string error;
    try {
        game_world->load_scene(0);
    } catch (const rt::ContentError& e) {
        error = e.what();
    }
    if (*c.message) {
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_NE(error.find(c.file), std::string::npos) << error;
    } else {
        EXPECT_EQ(error, "");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ContentLimits, ::testing::ValuesIn(limit_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The check loads every sound and animation graph the way the game does: a file the game would fail on
// fails the check, naming the file.
TEST(ContentCheckResources, TruncatedOrBinarySoundsAndAnimationsAreReported) {
    namespace fs = std::filesystem;
    TempDir dir;
    fs::copy(fs::path(GYMFLOOR_SOURCE_DIR) / "content", dir.path(), fs::copy_options::recursive);
    const auto sound = dir.path() / "sounds" / "click.json";
    fs::resize_file(sound, fs::file_size(sound) / 2);
    dir.write("anims/Pulse.json", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    dir.write("sounds/cheer.json", R"({"volume": 0.5, "segments": [{"wave": "kazoo", "start": 0}]})");
    gymfloor::Options options;
    options.content_dir = dir.path().string();
    auto world = gymfloor::make_world(options);
    std::string all;
    for (auto& b : gymfloor::find_content_breaches(*world))
        all += b.file + " " + b.path + ": " + b.message + "\n";
    for (const char* expected : {"sounds/click.json", "anims/Pulse.json", "sounds/cheer.json"})
        EXPECT_NE(all.find(expected), std::string::npos) << expected << " not reported among:\n" << all;
}

// A resource name longer than any file name is refused where names are resolved, so that the check, which
// resolves every name the game would, fails on it as play does when a customer changes into the outfit.
TEST(ContentResourceNames, ANameTooLongForAnyFileFailsTheCheckAsItFailsInPlay) {
    TempDir dir;
    fs::copy(fs::path(GYMFLOOR_SOURCE_DIR) / "content", dir.path(), fs::copy_options::recursive);
    const auto prefab = dir.path() / "prefabs" / "BoyCustomer.json";
    std::ifstream in(prefab);
    std::string text{std::istreambuf_iterator<char>(in), {}};
    const std::string name = "materials/" + std::string(100000, 'x');
    const auto at = text.find("\"materials/SportShirtBoy\"");
    ASSERT_NE(at, std::string::npos);
    text.replace(at + 1, std::string("materials/SportShirtBoy").size(), name);
    std::ofstream(prefab, std::ios::trunc) << text;
    gymfloor::Options options;
    options.content_dir = dir.path().string();

    auto check_world = gymfloor::make_world(options);
    bool reported = false;
    for (auto& b : gymfloor::find_content_breaches(*check_world))
        reported = reported || (b.file.find("BoyCustomer.json") != std::string::npos &&
                                b.message.find("100010 characters (at most 200)") != std::string::npos);
    EXPECT_TRUE(reported) << "the check names the file and the length";

    auto game_world = gymfloor::make_world(options);
    std::string error;
    try {
        game_world->service<rt::MaterialLibrary>().load(name);
    } catch (const rt::ContentError& e) {
        error = e.what();
    }
    EXPECT_NE(error.find("100010 characters (at most 200)"), std::string::npos) << error.substr(0, 300);
}

}  // namespace
