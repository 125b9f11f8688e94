// A write that has returned survives the writer being killed straight after: a child writes keys one by
// one and reports each over a pipe; the parent kills it mid-way and finds every reported write.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "runtime/store/settings_store.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

constexpr int total_writes = 2000;
constexpr int kill_after = 150;

[[noreturn]] void write_and_report(const std::filesystem::path& file, int report_fd) {
    try {
        rt::SettingsStore store;
        store.open(file);
        for (int i = 0; i < total_writes; ++i) {
            store.set_int("key-" + std::to_string(i), i * 3);
            if (::write(report_fd, &i, sizeof i) != sizeof i) ::_exit(3);
        }
    } catch (...) {
        ::_exit(2);
    }
    ::_exit(0);
}

TEST(SettingsStoreDurability, EveryReportedWriteSurvivesSigkill) {
    testing_support::TempDir dir;
    const auto file = dir.path() / "store.db";
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(fds[0]);
        write_and_report(file, fds[1]);
    }
    ::close(fds[1]);

    int reported = -1, value = 0;
    while (reported + 1 < kill_after && ::read(fds[0], &value, sizeof value) == sizeof value)
        reported = value;
    ::kill(child, SIGKILL);
    // Reports already in the pipe were sent after their write returned: they count too.
    while (::read(fds[0], &value, sizeof value) == sizeof value) reported = value;
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child finished before it was killed (exit "
                                     << WEXITSTATUS(status) << "); raise total_writes";
    ASSERT_GE(reported, kill_after - 1);

    rt::SettingsStore store;
    EXPECT_EQ(store.open(file), "") << "a killed writer leaves a valid store";
    for (int i = 0; i <= reported; ++i) ASSERT_EQ(store.get_int("key-" + std::to_string(i), -1), i * 3) << i;
    // At most the one write in flight when the kill came may be there beyond the reports.
    EXPECT_LE(static_cast<int>(store.keys().size()), reported + 2);
}

}  // namespace
