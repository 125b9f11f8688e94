// File-system steps around the store file: what lies at the path before anything opens it, private
// folders and files, a new store put in place whole, and moving an invalid file aside.
#pragma once

#include <filesystem>
#include <functional>

namespace rt::store_file {

// What lies at a store path, found without following a link, blocking on a FIFO or changing anything.
enum class Found {
    Nothing,     // no file (a dangling link is a Link)
    Link,        // a symbolic link
    NotRegular,  // a folder, FIFO, device or socket
    Empty,       // a regular file of no bytes
    Zeros,       // a regular file of zero bytes only (what a crash can leave of a new file)
    Sqlite,      // a regular file that starts with SQLite's header
    Other,       // any other regular file: someone else's
};
Found look_at(const std::filesystem::path& file);

// Whether anything (a dangling link included) lies at `p`.
bool exists_no_follow(const std::filesystem::path& p);

// Creates each missing folder of `folder` with mode 0700; existing folders are left as they are.
// Throws StoreError naming the folder.
void create_private_folders(const std::filesystem::path& folder);

// Makes a new store at `file`, where nothing lies: `fill` writes it under a temporary name beside it (a
// 0600 file that exists already), which is then put in place whole, so the path never holds half a store.
// Returns false, leaving nothing behind, when something appeared at the path meanwhile.
bool create_whole(const std::filesystem::path& file, const std::function<void(const std::string&)>& fill);

// Checks that the store file can be opened for writing and takes group and other permissions off it
// (never adds any). Throws StoreError naming the file if it is not a regular file or cannot be opened.
void narrow_to_private(const std::filesystem::path& file);

// Renames `file` (and its -wal, -shm and -journal companions) to "<file>.corrupt-YYYYMMDD-HHMMSS", with
// "-2", "-3", ... added if that name is taken. Returns the new name. Throws StoreError if it cannot.
std::filesystem::path move_aside(const std::filesystem::path& file);

}  // namespace rt::store_file
