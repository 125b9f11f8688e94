// File-system steps around the store file: private folders and files, and moving an invalid file aside.
#pragma once

#include <filesystem>

namespace rt::store_file {

// Creates each missing folder of `folder` with mode 0700; existing folders are left as they are.
// Throws StoreError naming the folder.
void create_private_folders(const std::filesystem::path& folder);

// Creates `file` empty with mode 0600 if missing, else narrows an existing file to 0600. Throws StoreError
// if the path is not a regular file or cannot be created.
void ensure_private_file(const std::filesystem::path& file);

// Renames `file` (and its -wal, -shm and -journal companions) to "<file>.corrupt-YYYYMMDD-HHMMSS", with
// "-2", "-3", ... added if that name is taken. Returns the new name. Throws StoreError if it cannot.
std::filesystem::path move_aside(const std::filesystem::path& file);

}  // namespace rt::store_file
