// A bad recipe names its file and the JSON path of the offending value; a missing one names the file.
#include <ostream>

#include <gtest/gtest.h>

#include "runtime/audio/audio_service.hpp"
#include "runtime/reflect/values.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

// Writes faulty sound recipes into a test's content folder, asks rt::AudioService for the clip and
// checks the rt::ContentError that comes back. The table bad_recipes drives BadRecipes as a
// parameterised suite, so each row runs as a test of its own with a fresh fixture. Calling clip
// directly, with no scene in between, makes the reported file and path refer to the recipe itself.
// The Recipes tests cover names for which no recipe can be read, either because the file is absent
// or because the path leaves the content folder.
struct BadRecipe {
    const char* name;
    // Test output names the case, not the bytes of the row.
    friend void PrintTo(const BadRecipe& c, std::ostream* os) { *os << c.name; }
    const char* json;
    // Empty when the fault lies with the document as a whole, such as broken JSON or too great a
    // total length.
    const char* path;
    const char* says;
};

// WorldTest supplies the world and write_content, and WithParamInterface adds GetParam on top of
// that fixture.
class BadRecipes : public testing_support::WorldTest, public ::testing::WithParamInterface<BadRecipe> {};

TEST_P(BadRecipes, ReportFileAndJsonPath) {
    // The same file name serves for every row, which is why the expected file below is a constant.
    write_content("sounds/Bad", GetParam().json);
    try {
        world->service<rt::AudioService>().clip("sounds/Bad");
        FAIL() << "accepted";
    } catch (const rt::ContentError& e) {
        EXPECT_EQ(e.file, "sounds/Bad.json");
        EXPECT_EQ(e.path, GetParam().path) << e.what();
        EXPECT_NE(std::string(e.what()).find(GetParam().says), std::string::npos) << e.what();
    }
}

// Paths count from 0 but note tokens count from 1, so Q9 in "C4 E4 Q9" is token 3. TooLong needs
// two segments: 20 and 20 add up to 40, above the limit of 30, and the error therefore belongs to
// the whole recipe and not to one segment.
const BadRecipe bad_recipes[] = {
    {"NotAnObject", "[1, 2]", "", "a sound recipe"},
    {"NoSound", "{}", "", "no sound"},
    {"UnknownTopKey", R"({"segmets": []})", "/segmets", "unknown recipe key 'segmets'"},
    {"FreqNotANumber", R"({"segments": [{"wave": "sine", "freq": "high", "duration": 1}]})",
     "/segments/0/freq", "found the string \"high\""},
    {"UnknownWave", R"({"segments": [{"wave": "noise"}, {"wave": "sawtooth", "freq": 1}]})",
     "/segments/1/wave", "one of \"sine\""},
    {"NoPitch", R"({"segments": [{"wave": "square", "duration": 1}]})", "/segments/0", "needs a \"freq\""},
    {"BothPitches", R"({"segments": [{"wave": "sine", "freq": 440, "note": "A4"}]})", "/segments/0/note",
     "either"},
    {"BadNote", R"({"segments": [{"wave": "sine", "note": "H2"}]})", "/segments/0/note", "a note name"},
    {"ZeroDuration", R"({"segments": [{"wave": "sine", "freq": 440, "duration": 0}]})",
     "/segments/0/duration", "above 0"},
    {"FrequencyTooHigh", R"({"segments": [{"wave": "sine", "freq": 30000}]})", "/segments/0/freq",
     "to 22050"},
    {"SustainAboveOne", R"({"segments": [{"wave": "noise", "sustain": 1.5}]})", "/segments/0/sustain",
     "0 to 1"},
    {"TypoInSegment", R"({"segments": [{"wave": "noise", "atack": 0.1}]})", "/segments/0/atack",
     "unknown segment key"},
    {"TooLong", R"({"segments": [{"wave": "noise", "duration": 20}, {"wave": "noise", "duration": 20}]})", "",
     "more than 30"},
    {"TrackWithoutStep", R"({"tracks": [{"wave": "sine", "notes": "C4"}]})", "/tracks/0", "\"step\""},
    {"TrackBadToken", R"({"tracks": [{"wave": "sine", "step": 0.1, "notes": "C4 E4 Q9"}]})",
     "/tracks/0/notes", "token 3 'Q9'"},
    {"TrackBadHold", R"({"tracks": [{"wave": "sine", "step": 0.1, "notes": "C4:0"}]})", "/tracks/0/notes",
     "token 1 'C4:0'"},
    {"HitOnATonalTrack", R"({"tracks": [{"wave": "square", "step": 0.1, "notes": "x"}]})", "/tracks/0/notes",
     "only a noise track"},
    {"NotesNotAString", R"({"tracks": [{"wave": "sine", "step": 0.1, "notes": ["C4"]}]})", "/tracks/0/notes",
     "a string of note tokens"},
    {"NotJson", R"({"segments": [)", "", "not valid JSON"},
};

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Cases, BadRecipes, ::testing::ValuesIn(bad_recipes),
                         [](const auto& info) { return std::string(info.param.name); });

class Recipes : public testing_support::WorldTest {};

TEST_F(Recipes, AMissingRecipeNamesTheFile) {
    try {
        world->service<rt::AudioService>().clip("sounds/Nowhere");
        FAIL() << "accepted";
    } catch (const rt::ContentError& e) {
        EXPECT_EQ(e.file, "sounds/Nowhere.json");
    }
}

// Covers a leading "..", an absolute path and a climb from inside: in sounds/../../x the first
// ".." returns to the content folder and the second leaves it.
TEST_F(Recipes, PathsLeavingTheContentFolderAreRefused) {
    for (const char* path : {"../sounds/coin", "/etc/passwd", "sounds/../../x"})
        EXPECT_THROW(world->service<rt::AudioService>().clip(path), rt::ContentError) << path;
}

}  // namespace
