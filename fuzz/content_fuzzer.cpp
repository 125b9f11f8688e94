// Arbitrary content folders through the content check and the game's own loading: each must end in a list
// of problems (or none) or a clean content error, never a crash, a hang or a leak.
//
// An input is a content folder in one text: sections that each start with a line "--- <path>" (such as
// "--- prefabs/Box.json") hold that file's bytes. An input without such a line is one scene file, and the
// build list names it.
#include <unistd.h>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/setup/options.hpp"
#include "app/content_check/content_check.hpp"
#include "app/setup/game_setup.hpp"
#include "runtime/content/resources.hpp"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t max_files = 16;

fs::path content_root() {
    static const fs::path root =
        fs::temp_directory_path() / ("gymfloor-fuzz-content-" + std::to_string(::getpid()));
    return root;
}

// A relative path under the folder with a known extension, or empty: the input may not write elsewhere.
fs::path place_of(const std::string& name) {
    const fs::path p = name;
    if (name.empty() || p.is_absolute() ||
        !rt::resource_path_problem(p.parent_path().string() + "/x").empty())
        return {};
    for (const auto& part : p)
        if (part == ".." || part == ".") return {};
    return content_root() / p;
}

void write_file(const fs::path& file, const std::string& bytes) {
    if (file.empty()) return;
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    std::ofstream(file, std::ios::binary) << bytes;
}

void write_folder(const std::string& input) {
    std::error_code ec;
    fs::remove_all(content_root(), ec);
    fs::create_directories(content_root() / "scenes", ec);
    if (input.rfind("--- ", 0) != 0) {
        write_file(content_root() / "scenes" / "build.json", R"({"scenes": ["fuzz"]})");
        write_file(content_root() / "scenes" / "fuzz.json", input);
        return;
    }
    std::istringstream in(input);
    std::string line, name, bytes;
    std::size_t files = 0;
    auto flush = [&] {
        if (!name.empty() && files++ < max_files) write_file(place_of(name), bytes);
        bytes.clear();
    };
    while (std::getline(in, line)) {
        if (line.rfind("--- ", 0) == 0) {
            flush();
            name = line.substr(4);
            continue;
        }
        bytes += line + "\n";
    }
    flush();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    write_folder(std::string(reinterpret_cast<const char*>(data), size));
    gymfloor::Options options;
    options.headless = true;
    options.content_dir = content_root().string();
    {
        auto world = gymfloor::make_world(options);
        world->log().sink = [](const rt::LogEntry&) {};
        std::ostringstream out;
        gymfloor::check_content(*world, out);
    }
    {
        auto world = gymfloor::make_world(options);
        world->log().sink = [](const rt::LogEntry&) {};
        try {
            world->load_scene(0);
        } catch (const std::exception&) {
            // A clean content error is the expected answer to bad content.
        }
    }
    return 0;
}
