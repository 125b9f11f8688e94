// The table of broken store files. Each case says what opening it must do:
//  - Opens: the file is used as it is;
//  - MovedAside: recognisably the game's own but unusable (a damaged SQLite file; an all-zero file in the
//    game's own folder): moved aside with its bytes intact, an empty store starts and the message says
//    where the file went;
//  - Refused: StoreError naming the file, and every file in the folder (or what a link points at) is left
//    exactly as it was, bytes and mode, nothing moved aside or added; the store stays usable in memory.
#include <ostream>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include <fcntl.h>
#include <linux/fs.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "runtime/store/settings_store.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using testing_support::TempDir;
namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string rather than an error, so an empty result
// does not prove that the file exists.
std::string read_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// sqlite3_open creates the file when it is absent, so a maker can start from nothing. A failed
// ASSERT leaves this function but not its caller: the failure is recorded and the maker carries
// on.
void run_sql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// The rows that use this text get a proper table, so whatever else they add or change is the one
// thing amiss. STRICT makes SQLite reject a value that is not an integer, which is why
// OursWithWrongValueTypes spells out its own table.
constexpr const char* our_table =
    "CREATE TABLE settings (key TEXT NOT NULL PRIMARY KEY, value INTEGER NOT NULL) STRICT, WITHOUT ROWID;";
// SQLite keeps application_id in the file's header. It decides between two outcomes below: a
// faulty database with this mark is moved aside, while a settings table without it is refused as
// another program's.
constexpr const char* our_marks = "PRAGMA application_id = 1195791188;";

// Opens and MovedAside both end with a working store on the path, so the test goes on to write and
// reopen it. Refused ends inside its own branch.
enum class Outcome { Opens, MovedAside, Refused };

// Makes the case at `file` (the --store path); may return something to keep alive while the store opens.
using Maker = std::function<std::shared_ptr<void>(const fs::path& file)>;

// Rows are filled in by position, so a row that sets the location must also spell out
// needs_permissions; that is the bare false before own_folder.
struct BrokenCase {
    const char* name;
    // Test output names the case, not the bytes of the row.
    friend void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }
    Outcome outcome;
    // An empty string is found in any text, so the Directory row asks just for an error that names
    // the file. Rows that open do not have this field read.
    const char* message;  // part of the message (or the error)
    Maker make;
    bool needs_permissions = false;  // the case relies on file modes, which root ignores
    // Own makes the test take its path from default_store_path(), with XDG_DATA_HOME pointed at
    // the temporary folder; Chosen uses data/store.db there.
    rt::StoreLocation location = rt::StoreLocation::Chosen;
};

constexpr auto own_folder = rt::StoreLocation::Own;

// For makers with nothing to keep alive; resetting a null holder does nothing.
std::shared_ptr<void> nothing() {
    return nullptr;
}

// The stream is a temporary, closed at the end of the statement, so the bytes are in the file
// before the maker returns. The parent folder must exist already, and an existing file is
// overwritten.
std::shared_ptr<void> write_file(const fs::path& f, const std::string& bytes) {
    std::ofstream(f, std::ios::binary) << bytes;
    return nothing();
}

// The store is a local, so it is gone before the test opens the same file.
std::shared_ptr<void> store_with_values(const fs::path& f) {
    rt::SettingsStore store;
    store.open(f);
    store.set_ints({{"Money", 1234}, {"tutorial", 1}});
    return nothing();
}

// Another connection holding the file's write lock until the returned object goes.
std::shared_ptr<void> locked(const fs::path& f) {
    // run_sql closes its connection, so the table is committed before the lock is taken. The table
    // lacks the mark, yet the row expects the error to speak of the lock and not of another
    // program's database.
    run_sql(f, "CREATE TABLE settings (key TEXT);");
    sqlite3* db = nullptr;
    sqlite3_open(f.c_str(), &db);
    // The new file uses SQLite's default rollback journal, where an exclusive transaction keeps
    // other connections from reading as well as writing.
    sqlite3_exec(db, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr);
    // Closing the connection rolls the open transaction back and gives up the lock, so the lock
    // lasts exactly as long as the returned pointer.
    return std::shared_ptr<void>(db, [](void* p) { sqlite3_close(static_cast<sqlite3*>(p)); });
}

// A store whose last writes are still only in its log, the log copied while the store was open.
std::string log_of_an_open_store(const fs::path& f) {
    // A folder of its own keeps the real store's main file away from `f`. It is removed again
    // before returning, so the caller's folder ends up with the log alone.
    const auto scratch = f.parent_path() / "scratch";
    fs::create_directories(scratch);
    rt::SettingsStore store;
    store.open(scratch / "store.db");
    store.set_ints({{"Money", 1234}, {"tutorial", 1}});
    // Read before the store lets go: SQLite deletes the log when the last connection closes
    // cleanly.
    const std::string log = read_bytes(scratch / "store.db-wal");
    // Makes the store let go of the scratch files before their folder is deleted.
    store.open_in_memory();
    fs::remove_all(scratch);
    return log;
}

// Each maker is called with a folder that exists and a path where nothing is yet. Row names become
// test names, so they must be unique and made of letters and digits.
const BrokenCase broken_cases[] = {
    {"EmptyFileInTheGamesOwnFolder", Outcome::Opens, "", [](const fs::path& f) { return write_file(f, ""); },
     false, own_folder},
    {"EmptyFileNamedByThePlayer", Outcome::Refused, "is empty, not a settings store",
     [](const fs::path& f) { return write_file(f, ""); }},
    {"ZerosInTheGamesOwnFolder", Outcome::MovedAside, "only zero bytes",
     [](const fs::path& f) { return write_file(f, std::string(4096, '\0')); }, false, own_folder},
    {"ZerosNamedByThePlayer", Outcome::Refused, "only zero bytes",
     [](const fs::path& f) { return write_file(f, std::string(4096, '\0')); }},
    {"ValidStore", Outcome::Opens, "", store_with_values},
    {"GarbageBytes", Outcome::Refused, "not a SQLite database",
     [](const fs::path& f) {
         // The length is given because the literal starts with a zero byte, which would otherwise
         // end the string at once: 2 control bytes, 7 of "garbage", 1 of \xff and 12 of " store
         // bytes" make 22. With the 5000 x's the file has 5022 bytes.
         return write_file(f, std::string("\x00\x01garbage\xff store bytes", 22) + std::string(5000, 'x'));
     }},
    {"TextFile", Outcome::Refused, "not a SQLite database",
     [](const fs::path& f) { return write_file(f, "Money=800\n"); }},
    // The player's notes, readable by all: not a byte and not a mode bit changes.
    {"SomeoneElsesWideOpenTextFile", Outcome::Refused, "not a SQLite database",
     [](const fs::path& f) {
         write_file(f, "root:x:0:0:root:/root:/bin/bash\n");
         // Set outright so that the umask has no say. snapshot() records the mode, so an open that
         // narrowed it to 0600 before refusing would be caught.
         fs::permissions(f, fs::perms(0644));
         return nothing();
     }},
    {"GarbageInTheGamesOwnFolder", Outcome::Refused, "not a SQLite database",
     [](const fs::path& f) { return write_file(f, "Money=800\n"); }, false, own_folder},
    {"RandomBytes", Outcome::Refused, "not a SQLite database",
     [](const fs::path& f) {
         // The fixed seed gives the same bytes on each run, as the standard defines this
         // generator's output.
         std::mt19937 random(7);
         std::string bytes(8192, '\0');
         for (char& c : bytes) c = static_cast<char>(random());
         return write_file(f, bytes);
     }},
    {"LogWithoutItsStore", Outcome::Refused, "store.db-wal",
     [](const fs::path& f) { return write_file(f.string() + "-wal", log_of_an_open_store(f)); }},
    {"FolderThatDoesNotExist", Outcome::Refused, "does not exist",
     [](const fs::path& f) {
         // fs::remove takes a folder only while it is empty, which it still is here. If the
         // refused open made the folder again, the second snapshot would show it.
         fs::remove(f.parent_path());
         return nothing();
     }},
    {"FolderThatIsAFile", Outcome::Refused, "is not a folder",
     [](const fs::path& f) {
         // The same path turns from folder to file, so the store's path now runs through something
         // that cannot hold it.
         fs::remove(f.parent_path());
         return write_file(f.parent_path(), "a file where the folder would be");
     }},
    // Another program's database in write-ahead mode, with rows only in its log: a look at it must not
    // fold the log into it.
    {"AnotherProgramsDatabaseWithALog", Outcome::Refused, "some other program's SQLite database",
     [](const fs::path& f) {
         // Write-ahead mode is stored in the file and outlives this connection. Closing it folds
         // the table into the main file, so the next connection starts with an empty log.
         run_sql(f, "PRAGMA journal_mode = WAL; CREATE TABLE scores (name TEXT, points INTEGER);");
         sqlite3* db = nullptr;
         sqlite3_open(f.c_str(), &db);
         sqlite3_exec(db, "INSERT INTO scores VALUES ('a', 1);", nullptr, nullptr, nullptr);
         // Both files are read while the connection is open, because closing it would fold the row
         // into the main file and delete the log.
         const std::string log = read_bytes(f.string() + "-wal");
         const std::string main = read_bytes(f);
         sqlite3_close(db);
         // Puts back the bytes from before the close: a main file without the row and, beside it,
         // the log that has it.
         write_file(f, main);
         return write_file(f.string() + "-wal", log);
     }},
    {"TruncatedStore", Outcome::MovedAside, "damaged",
     [](const fs::path& f) {
         {
             rt::SettingsStore store;
             store.open(f);
             // Enough rows that the table needs more than the cut below leaves of it.
             for (int i = 0; i < 400; ++i) store.set_int("key-" + std::to_string(i), i);
             store.flush();
         }
         // A log left beside the store could give SQLite back the pages that the cut takes away.
         // fs::remove does not mind if the file is already gone.
         fs::remove(f.string() + "-wal");
         fs::remove(f.string() + "-shm");
         // Leaves 4196 bytes: the first 4096, with the header that marks the file as the game's
         // own, and a stub of 100 bytes after them.
         fs::resize_file(f, 4096 + 100);
         return nothing();
     }},
    {"SqliteHeaderOnly", Outcome::MovedAside, "not a SQLite database",
     [](const fs::path& f) { return write_file(f, std::string("SQLite format 3\0", 16) + "rest"); }},
    {"OursWithAnExtraTrigger", Outcome::MovedAside, "unexpected trigger",
     [](const fs::path& f) {
         // Table, mark and format number are all in order, so the trigger alone must be what
         // condemns the file. It would empty the table after each insert.
         run_sql(f, (std::string(our_table) + our_marks +
                     "PRAGMA user_version = 1;"
                     "CREATE TRIGGER t AFTER INSERT ON settings BEGIN DELETE FROM settings; END;")
                        .c_str());
         return nothing();
     }},
    {"OursWithoutItsTable", Outcome::MovedAside, "settings table is missing",
     [](const fs::path& f) {
         run_sql(f, (std::string(our_marks) + "PRAGMA user_version = 1;").c_str());
         return nothing();
     }},
    {"OursWithWrongValueTypes", Outcome::MovedAside, "not text keys with integers",
     [](const fs::path& f) {
         // Without STRICT, SQLite stores 'lots' as text in the INTEGER column; with our_table the
         // insert itself would fail and the case could not be made.
         run_sql(f, (std::string("CREATE TABLE settings (key TEXT NOT NULL PRIMARY KEY, value INTEGER NOT "
                                 "NULL) WITHOUT ROWID;") +
                     our_marks + "PRAGMA user_version = 1; INSERT INTO settings VALUES ('Money', 'lots');")
                        .c_str());
         return nothing();
     }},
    {"AnotherProgramsDatabase", Outcome::Refused, "some other program's SQLite database",
     [](const fs::path& f) {
         run_sql(f, "CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('a', 1);");
         return nothing();
     }},
    {"SettingsTableWithoutOurMark", Outcome::Refused, "some other program's SQLite database",
     [](const fs::path& f) {
         // The table's name alone does not make a file the game's own: with no application_id it
         // is refused and stays where it is.
         run_sql(f, "CREATE TABLE settings (key TEXT, value TEXT);");
         return nothing();
     }},
    {"NewerFormat", Outcome::Refused, "store format 2 from a newer version",
     [](const fs::path& f) {
         // Marked as the game's own and well formed, yet refused instead of moved aside: 2 is one
         // above the format the other marked rows carry.
         run_sql(f, (std::string(our_table) + our_marks + "PRAGMA user_version = 2;").c_str());
         return nothing();
     }},
    {"Directory", Outcome::Refused, "",
     [](const fs::path& f) {
         // Makes the store path itself a folder with something in it, so that a change inside it
         // would show in the snapshot.
         fs::create_directories(f / "inside");
         return nothing();
     }},
    {"SymlinkToAFile", Outcome::Refused, "symbolic link",
     [](const fs::path& f) {
         // The test body looks for this file by name and checks for this same text and mode, so
         // the two places must change together.
         write_file(f.parent_path() / "elsewhere.txt", "someone else's file");
         fs::permissions(f.parent_path() / "elsewhere.txt", fs::perms(0644));
         fs::create_symlink("elsewhere.txt", f);
         return nothing();
     }},
    {"SymlinkToAStore", Outcome::Refused, "symbolic link",
     [](const fs::path& f) {
         // The target is a perfectly good store, so the refusal can come only from the link.
         store_with_values(f.parent_path() / "real.db");
         fs::create_symlink("real.db", f);
         return nothing();
     }},
    {"DanglingSymlink", Outcome::Refused, "symbolic link",
     [](const fs::path& f) {
         // An open that followed the link could create nowhere.db, which the snapshot would show
         // as a new file.
         fs::create_symlink("nowhere.db", f);
         return nothing();
     }},
    {"FifoInTheGamesOwnFolder", Outcome::Refused, "not a regular file",
     [](const fs::path& f) {
         ::mkfifo(f.c_str(), 0600);
         return nothing();
     },
     false, own_folder},
    {"Fifo", Outcome::Refused, "not a regular file",
     [](const fs::path& f) {
         ::mkfifo(f.c_str(), 0600);
         return nothing();
     }},
    {"ReadOnlyFile", Outcome::Refused, "Permission denied",
     [](const fs::path& f) {
         store_with_values(f);
         // Readable but not writable by its owner: the test can still read the bytes to compare
         // them.
         fs::permissions(f, fs::perms(0400));
         return nothing();
     },
     true},
    {"ReadOnlyFolder", Outcome::Refused, "read-only",
     [](const fs::path& f) {
         fs::create_directories(f.parent_path());
         store_with_values(f);
         // Has to come before the folder loses its write bit, after which nothing in it can be
         // removed.
         fs::remove(f.string() + "-wal");
         fs::remove(f.string() + "-shm");
         // Mode 0500 still lets the folder be listed and entered, but no file can be added to it,
         // such as the log SQLite needs beside a store.
         fs::permissions(f.parent_path(), fs::perms(0500));
         // A shared_ptr that holds null still runs its deleter when the last owner goes, so this
         // one serves just to give the folder its write bit back.
         return std::shared_ptr<void>(
             nullptr, [folder = f.parent_path()](void*) { fs::permissions(folder, fs::perms(0700)); });
     },
     true},
    {"LockedByAnotherProgram", Outcome::Refused, "locked", locked},
};

// Every file under the folder with its size, a hash of its bytes and its mode, so that nothing changed,
// moved aside or created by a refused open goes unseen.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    // Keyed by relative path in a sorted map, so two snapshots compare equal whatever order the
    // folder is listed in. A text file "Money=800\n" with mode 0644 becomes "10 bytes, hash ...,
    // mode 33188", the mode being the whole st_mode with its file type bits.
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        struct stat st {};
        ::lstat(e.path().c_str(), &st);
        // Only regular files are opened: reading a FIFO with no writer would block for good. lstat
        // does not follow links, so a link is recorded with its own mode and 0 bytes.
        const std::string bytes = S_ISREG(st.st_mode) ? read_bytes(e.path()) : "";
        out[e.path().lexically_relative(folder).string()] = std::to_string(bytes.size()) + " bytes, hash " +
                                                            std::to_string(std::hash<std::string>()(bytes)) +
                                                            ", mode " + std::to_string(st.st_mode);
    }
    return out;
}

// Points XDG_DATA_HOME at a folder for as long as it lives.
class DataHome {
  public:
    explicit DataHome(const fs::path& folder) {
        // Copied into a string because the setenv that follows may invalidate the pointer getenv
        // returned.
        if (const char* old = std::getenv("XDG_DATA_HOME")) saved_ = old;
        ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
    }
    // A variable that was unset before is unset again, not left as an empty string.
    ~DataHome() {
        if (saved_)
            ::setenv("XDG_DATA_HOME", saved_->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
    }

  private:
    std::optional<std::string> saved_;
};

class BrokenStore : public ::testing::TestWithParam<BrokenCase> {};

// The row's maker sets up the path, a snapshot is taken, and the store is opened as a service of a
// World so that its log can be checked too. A refusal must leave the snapshot unchanged; the other
// outcomes go on to a write and a second open.
TEST_P(BrokenStore, OpensAsItsRowSays) {
    const BrokenCase& c = GetParam();
    if (c.needs_permissions && ::geteuid() == 0) GTEST_SKIP() << "root ignores file modes";
    TempDir dir;
    // Must be set before default_store_path() is asked for, and stay set while the stores are
    // open.
    const DataHome data_home(dir.path());
    const bool own = c.location == rt::StoreLocation::Own;
    const auto file = own ? rt::default_store_path() : dir.path() / "data" / "store.db";
    // Stops the test before anything is created if the path is not exactly one folder below the
    // temporary one, so a case cannot touch a real store of the person running it.
    ASSERT_EQ(file.parent_path().parent_path(), dir.path()) << "the case stays in its own folder";
    const auto folder = file.parent_path();
    fs::create_directories(folder);
    // Kept until after the open, because LockedByAnotherProgram holds its lock through it.
    auto holder = c.make(file);
    // symlink_status looks at the link itself, so links count as not regular, as do FIFOs, folders
    // and missing paths; `original` stays empty for them.
    const bool regular = fs::is_regular_file(fs::symlink_status(file));
    const std::string original = regular ? read_bytes(file) : "";
    const auto before = snapshot(dir.path());
    const auto link_target = folder / "elsewhere.txt";

    rt::World world;
    auto& store = world.service<rt::SettingsStore>();
    switch (c.outcome) {
        case Outcome::Opens: {
            EXPECT_EQ(store.open(file, c.location), "");
            EXPECT_TRUE(store.moved_aside().empty());
            EXPECT_TRUE(world.log().entries().empty());
            break;
        }
        case Outcome::MovedAside: {
            const std::string message = store.open(file, c.location);
            const auto moved = store.moved_aside();
            // Stops here when nothing was moved, as the checks below need a real path.
            ASSERT_FALSE(moved.empty());
            EXPECT_EQ(moved.parent_path(), file.parent_path());
            // rfind with position 0 matches only at the start, so this checks the prefix and
            // leaves the rest of the name open.
            EXPECT_EQ(moved.filename().string().rfind("store.db.corrupt-", 0), 0u) << moved;
            EXPECT_EQ(read_bytes(moved), original) << "the moved file keeps every byte";
            EXPECT_NE(message.find(file.string()), std::string::npos) << message;
            EXPECT_NE(message.find(moved.string()), std::string::npos) << message;
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
            // An ASSERT, because the next two lines index the first entry.
            ASSERT_EQ(world.log().entries().size(), 1u) << "said once";
            EXPECT_EQ(world.log().entries()[0].level, rt::LogLevel::Warning);
            EXPECT_EQ(world.log().entries()[0].text, message);
            EXPECT_TRUE(store.keys().empty());
            break;
        }
        case Outcome::Refused: {
            // Stays empty if open() returns normally, which the ASSERT below turns into a failure.
            std::string error;
            try {
                store.open(file, c.location);
            } catch (const rt::StoreError& e) {
                error = e.what();
            }
            ASSERT_FALSE(error.empty()) << "opening must fail";
            EXPECT_NE(error.find(file.string()), std::string::npos) << error;
            EXPECT_NE(error.find(c.message), std::string::npos) << error;
            EXPECT_TRUE(store.in_memory());
            EXPECT_TRUE(store.moved_aside().empty());
            holder.reset();
            EXPECT_EQ(snapshot(dir.path()), before) << "nothing changed, moved aside or left behind";
            if (regular) {
                EXPECT_EQ(read_bytes(file), original) << "the file keeps every byte";
            }
            // Of all the rows only SymlinkToAFile makes this file.
            if (fs::exists(link_target)) {
                EXPECT_EQ(read_bytes(link_target), "someone else's file");
                EXPECT_EQ(fs::status(link_target).permissions(), fs::perms(0644))
                    << "a link's target is not narrowed";
            }
            store.set_int("still", 1);
            EXPECT_EQ(store.get_int("still"), 1) << "the store stays usable in memory";
            // Leaves before the write and reopen below, which need a store file on the path.
            return;
        }
    }
    // Whatever opened is a store that keeps writes.
    store.set_int("Money", 800);
    // Opened while the first store still has the file, so the write must be visible to a second
    // connection. ValidStore began with Money at 1234, so reading 800 shows the new value and not
    // the old one.
    rt::SettingsStore reopened;
    EXPECT_EQ(reopened.open(file, c.location), "");
    EXPECT_EQ(reopened.get_int("Money"), 800);
    EXPECT_TRUE(reopened.moved_aside().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenStore, ::testing::ValuesIn(broken_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The ValidStore row overwrites Money after opening; here the values written earlier are
// themselves read back.
TEST(SettingsStoreFile, AValidStoreKeepsItsValues) {
    TempDir dir;
    const auto file = dir.path() / "store.db";
    store_with_values(file);
    rt::SettingsStore store;
    EXPECT_EQ(store.open(file), "");
    EXPECT_EQ(store.get_int("Money"), 1234);
    EXPECT_EQ(store.get_int("tutorial"), 1);
}

TEST(SettingsStoreFile, ASecondInvalidFileInTheSameSecondGetsItsOwnName) {
    TempDir dir;
    const auto file = dir.path() / "store.db";
    rt::SettingsStore store;
    // The 15 characters and the zero byte after them make the 16 bytes that begin a SQLite file.
    // Without the length the string would stop at 15.
    const std::string header("SQLite format 3\0", 16);
    dir.write("store.db", header + "first");
    store.open(file);
    const auto first = store.moved_aside();
    store.open_in_memory();  // let go of the fresh store before the file is replaced
    // The fresh store's log must not be left to be taken for the log of the file written next.
    fs::remove(file.string() + "-wal");
    fs::remove(file.string() + "-shm");
    dir.write("store.db", header + "second");
    store.open(file);
    const auto second = store.moved_aside();
    EXPECT_NE(first, second);
    EXPECT_EQ(read_bytes(first), header + "first");
    EXPECT_EQ(read_bytes(second), header + "second");
}

}  // namespace

namespace {

// Sets or clears the immutable flag, which only root may; false where the file system has no such flag.
bool set_immutable(const fs::path& file, bool on) {
    // Read-only is enough for the flag calls and is needed to clear the flag: a file marked
    // immutable cannot be opened for writing.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    // The present flags are read first so that the others are kept. If that fails, the && below
    // skips the write, which would otherwise put a made-up set in their place.
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
}

TEST(SettingsStoreFile, AnImmutableLogIsNamedWithWhyItCannotBeWritten) {
    TempDir dir;
    const auto file = dir.path() / "store.db";
    rt::SettingsStore store;
    store.open(file);
    store.set_int("Money", 5);
    const fs::path log = file.string() + "-wal";
    rt::SettingsStore holder;  // keeps the log in place while the first store lets go
    holder.open(file);
    // With `holder` still connected this is not the last connection, so SQLite leaves the log
    // where it is.
    store.open_in_memory();
    if (!set_immutable(log, true)) GTEST_SKIP() << "the immutable flag needs root and a file system with it";
    // Clears the flag however the test ends, since an immutable file cannot be deleted. Declared
    // last, it is destroyed first, before `holder` closes and the temporary folder is removed.
    struct Cleared {
        const fs::path& log;
        ~Cleared() { set_immutable(log, false); }
    } cleared{log};
    std::string error;
    try {
        // Either the open or the first write may throw; both end in the same check of the error.
        rt::SettingsStore reopened;
        reopened.open(file);
        reopened.set_int("Money", 6);
    } catch (const rt::StoreError& e) {
        error = e.what();
    }
    EXPECT_NE(error.find(log.string() + " cannot be written (it is marked immutable)"), std::string::npos)
        << error;
    // SQLite's own wording must not appear in place of the reason.
    EXPECT_EQ(error.find("attempt to write a readonly database"), std::string::npos) << error;
}

}  // namespace
