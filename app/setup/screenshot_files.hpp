// Where pictures asked for on the command line or by a script go. A script names a picture, it does not
// choose a path: its pictures go into the screenshot folder the user gave (--screenshot-dir) or the default
// one beside the saved progress. Nothing is overwritten unless asked, and a file named "-" is never made.
#pragma once

#include <filesystem>
#include <string>

namespace gymfloor {

// <the user's data folder>/gymfloor/screenshots.
std::filesystem::path default_screenshot_folder();

// The file for a script's "screenshot NAME": NAME is a plain file name (letters, digits, '.', '_', '-', not
// starting with '.' or '-'), ".png" added when missing, inside `folder` (created when missing). Empty, with
// `error` set, for any other name, or when the file exists and `replace` is false.
std::filesystem::path script_screenshot_file(const std::string& name, const std::filesystem::path& folder,
                                             bool replace, std::string& error);

// Checks a --screenshot FILE of the command line: not "-", and not an existing file unless `replace`.
// Returns "" or the problem.
std::string command_line_screenshot_problem(const std::string& file, bool replace);

}  // namespace gymfloor
