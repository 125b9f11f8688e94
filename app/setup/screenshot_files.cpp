/*
 * Turns a requested picture name into a path that may be written, or into a one-line message; the
 * picture itself is written elsewhere. A script's name passes a character check, gets its
 * extension, and is joined to a folder made on demand. A command line path is taken as given and
 * only tested. Both routes use the same lstat check, so a link counts as an existing file whatever
 * it points to.
 */
#include "app/setup/screenshot_files.hpp"

#include <algorithm>
#include <cctype>

#include <sys/stat.h>

#include "runtime/store/settings_store.hpp"

namespace gymfloor {

namespace {

// lstat: a dangling link counts as something in the way.
bool something_at(const std::filesystem::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

}  // namespace

std::filesystem::path default_screenshot_folder() {
    return rt::default_store_path().parent_path() / "screenshots";
}

std::filesystem::path script_screenshot_file(const std::string& name, const std::filesystem::path& folder,
                                             bool replace, std::string& error) {
    // No '/' passes, so the result stays directly inside `folder`. The 128 limit applies before
    // ".png" is added.
    const bool plain = !name.empty() && name.size() <= 128 && name[0] != '.' && name[0] != '-' &&
                       std::all_of(name.begin(), name.end(), [](unsigned char c) {
                           return std::isalnum(c) || c == '.' || c == '_' || c == '-';
                       });
    if (!plain) {
        error = "screenshot: expected a file name (letters, digits, '.', '_', '-'), found '" + name +
                "'; pictures go into " + folder.string();
        return {};
    }
    std::string file = name;
    // The size test comes first because size() - 4 would wrap for a shorter name and make compare
    // throw. "shot" becomes "shot.png"; the match is case-sensitive, so "shot.PNG" becomes
    // "shot.PNG.png".
    if (file.size() < 4 || file.compare(file.size() - 4, 4, ".png") != 0) file += ".png";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        error = "screenshot: cannot make the folder " + folder.string() + ": " + ec.message();
        return {};
    }
    const auto path = folder / file;
    if (!replace && something_at(path)) {
        error = "screenshot: " + path.string() + " exists; add 'replace' to overwrite it";
        return {};
    }
    return path;
}

std::string command_line_screenshot_problem(const std::string& file, bool replace) {
    if (file == "-") return "--screenshot: pictures are written to a file, not to standard output ('-')";
    if (!replace && something_at(file))
        return "--screenshot: " + file + " exists; give --overwrite to replace it";
    return "";
}

}  // namespace gymfloor
