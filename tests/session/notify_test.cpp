// SPDX-License-Identifier: MIT
// Tests of messages to other sessions' terminals (include/lumoboot/notify.h,
// src/session/notify_sessions.cpp).
#include "session/device_open.hpp"
#include "session/terminal_fixture.hpp"
#include "support/read_file.hpp"
#include "support/temp_dir.hpp"

#include <lumoboot.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace fs = std::filesystem;
using lumo::test::device_opens;
using lumo::test::in_child;
using lumo::test::pseudo_terminal;
using lumo::test::temp_dir;

using lumo::test::read_file;

namespace {

// A device folder inside a scratch folder, with terminal names linked to
// pseudo-terminals the test reads back.
class NotifySession : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.ok());
        devices = scratch / "dev";
        fs::create_directories(devices + "/pts");
        ASSERT_TRUE(lumo::test::library_open_is_redirected()) << "real terminals would be written";
        lumo::test::redirect_devices(devices.c_str());
    }
    void TearDown() override { lumo::test::redirect_devices(nullptr); }

    // The devices the library really opened (folders walked and nodes only
    // looked at through O_PATH aside), each checked for the safe open flags.
    static std::vector<std::string> opened_paths()
    {
        std::vector<std::string> paths;
        for (const auto &o : device_opens()) {
            if (o.flags & (O_PATH | O_DIRECTORY))
                continue;
            EXPECT_EQ(o.flags & O_ACCMODE, O_WRONLY) << o.path;
            EXPECT_TRUE(o.flags & O_NOCTTY) << o.path;
            EXPECT_TRUE(o.flags & O_NONBLOCK) << o.path;
            EXPECT_TRUE(o.flags & O_NOFOLLOW) << o.path;
            EXPECT_FALSE(o.flags & (O_CREAT | O_TRUNC | O_APPEND)) << o.path;
            paths.push_back(o.path);
        }
        return paths;
    }

    // A new pseudo-terminal that `name` under the device folder stands for.
    pseudo_terminal &terminal(const std::string &name)
    {
        auto &t = *terminals.emplace_back(std::make_unique<pseudo_terminal>());
        EXPECT_TRUE(t.ok());
        lumo::test::alias_device(name, t.slave_name());
        return t;
    }

    temp_dir scratch;
    std::string devices;
    std::vector<std::unique_ptr<pseudo_terminal>> terminals;
};

TEST_F(NotifySession, WritesExactlyTheMessageCharacters)
{
    auto &pts3 = terminal("pts/3");
    EXPECT_EQ(notify_session("pts/3", "hi"), 0);
    EXPECT_EQ(pts3.received(), "hi");
    EXPECT_EQ(opened_paths(), std::vector<std::string>{"/dev/pts/3"});

    EXPECT_EQ(notify_session("pts/3", "line one\nline two"), 0);
    EXPECT_EQ(pts3.received(), "line one\nline two");

    EXPECT_EQ(notify_session("pts/3", ""), 0);
    EXPECT_EQ(notify_session("pts/3", nullptr), 0);
    EXPECT_EQ(pts3.received(), "");
}

TEST_F(NotifySession, NamesWithDotsThatAreNotAComponentAreTerminalNames)
{
    auto &t = terminal("a..b");
    EXPECT_EQ(notify_session("a..b", "x"), 0);
    EXPECT_EQ(t.received(), "x");
}

TEST_F(NotifySession, RefusesNamesOutsideTheDeviceFolder)
{
    // Every refused name would reach a live terminal if it were followed.
    auto &outside = *terminals.emplace_back(std::make_unique<pseudo_terminal>());
    ASSERT_TRUE(outside.ok());
    fs::create_symlink(outside.slave_name(), scratch / "up");
    fs::create_symlink(outside.slave_name(), devices + "/pts/up");
    terminal("ttyS0");

    const std::string absolute = devices + "/ttyS0";
    for (const char *name : {"/ttyS0", "//ttyS0", absolute.c_str(), outside.slave_name().c_str(), "../up",
                             "pts/../ttyS0", "pts//../ttyS0", "pts/../../up", "..", "pts/..", "",
                             static_cast<const char *>(nullptr)}) {
        SCOPED_TRACE(name ? name : "(null)");
        EXPECT_EQ(notify_session(name, "intrusion"), -1);
    }
    for (auto &t : terminals)
        EXPECT_EQ(t->received(50), "");
    EXPECT_TRUE(device_opens().empty());
    // Nor is a link followed that stays below the folder by name.
    EXPECT_EQ(notify_session("pts/up", "followed?"), -1);
    EXPECT_EQ(outside.received(50), "");
}

TEST_F(NotifySession, LeavesFilesThatAreNotTerminalsUntouched)
{
    {
        std::ofstream(devices + "/pts/4") << "kept";
    }
    fs::create_symlink(devices + "/pts/4", devices + "/pts/5");
    EXPECT_EQ(notify_session("pts/4", "overwritten?"), -1);
    EXPECT_EQ(notify_session("pts/5", "overwritten?"), -1);
    EXPECT_EQ(read_file(devices + "/pts/4"), "kept");
    EXPECT_TRUE(opened_paths().empty());
}

TEST_F(NotifySession, MissingTerminalFailsAndCreatesNothing)
{
    fs::create_symlink(devices + "/gone", devices + "/pts/6"); // dangling
    const auto before = scratch.listing();
    EXPECT_LT(notify_session("pts/3", "x"), 0);
    EXPECT_LT(notify_session("pts/6", "x"), 0);
    EXPECT_LT(notify_session("ttyS0", "x"), 0);
    EXPECT_EQ(scratch.listing(), before);
    EXPECT_TRUE(opened_paths().empty());
}

TEST_F(NotifySession, StoppedTerminalDoesNotHangTheCaller)
{
    auto &t = terminal("pts/3");
    ASSERT_EQ(tcflow(t.slave_fd(), TCOOFF), 0);
    const int status = in_child([] { return notify_session("pts/3", "while stopped") == 0 ? 0 : 1; });
    tcflow(t.slave_fd(), TCOON);
    ASSERT_TRUE(WIFEXITED(status)) << "the caller hung on a stopped terminal";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(NotifySession, CliSessionsAreTtyS0AndTheFirstSixteenPseudoTerminals)
{
    auto &console = terminal("ttyS0");
    auto &first = terminal("pts/0");
    auto &last = terminal("pts/15");
    auto &beyond = terminal("pts/16");

    EXPECT_EQ(lumo_notify_cli_sessions("reload"), 0);
    EXPECT_EQ(console.received(), "reload");
    EXPECT_EQ(first.received(), "reload");
    EXPECT_EQ(last.received(), "reload");
    EXPECT_EQ(beyond.received(50), "");

    // The result is that of pts/15 alone, whatever the others gave.
    lumo::test::alias_device("pts/15", "");
    EXPECT_LT(lumo_notify_cli_sessions("again"), 0);
    EXPECT_EQ(console.received(), "again");
    EXPECT_EQ(first.received(), "again");
}

TEST_F(NotifySession, CliSessionsTryEveryNameInOrder)
{
    // Every name leads to the same terminal: one notice per name tried.
    auto &t = *terminals.emplace_back(std::make_unique<pseudo_terminal>());
    ASSERT_TRUE(t.ok());
    lumo::test::alias_device("ttyS0", t.slave_name());
    for (int n = 0; n <= 16; ++n)
        lumo::test::alias_device("pts/" + std::to_string(n), t.slave_name());
    EXPECT_EQ(lumo_notify_cli_sessions("."), 0);
    EXPECT_EQ(t.received(), std::string(17, '.'));

    std::vector<std::string> expected{"/dev/ttyS0"};
    for (int n = 0; n <= 15; ++n)
        expected.push_back("/dev/pts/" + std::to_string(n));
    EXPECT_EQ(opened_paths(), expected);
}

// Only a terminal device is ever opened: whatever else stands at the name is
// refused before anything is opened, so no link is followed (the last
// component included), a FIFO's waiting reader is not released and the
// pseudo-terminal multiplexer allocates nothing.
TEST_F(NotifySession, OpensNothingButATerminalDevice)
{
    auto &target = *terminals.emplace_back(std::make_unique<pseudo_terminal>());
    ASSERT_TRUE(target.ok());
    const std::string target_fd = std::to_string(target.slave_fd());
    // A reader waiting on a FIFO: a writer's open would wake it (and hang it up).
    const std::string fifo = devices + "/pts/7";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::openat(AT_FDCWD, fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);

    fs::create_symlink(target.slave_name(), devices + "/pts/9");
    fs::create_symlink("/proc/self/fd", devices + "/fd");
    fs::create_symlink("/proc/self/fd/" + target_fd, devices + "/stdout");
    {
        std::ofstream(devices + "/pts/4") << "kept";
    }
    lumo::test::alias_device("pts/3", target.slave_name());
    device_opens().clear(); // the reader's own open above

    const struct {
        const char *what;
        std::string name;
        bool real_dev; // the machine's own /dev, where nothing is opened either
        int result;
    } cases[] = {
        {"symlink to a terminal", "pts/9", false, -1},
        {"folder that is a symlink (fd/N)", "fd/" + target_fd, false, -1},
        {"stdout, a symlink to a descriptor", "stdout", false, -1},
        {"the multiplexer", "ptmx", true, -1},
        {"the multiplexer of the pts folder", "pts/ptmx", true, -1},
        {"FIFO with a waiting reader", "pts/7", false, -1},
        {"regular file", "pts/4", false, -1},
        {"a real pseudo-terminal", "pts/3", false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.real_dev)
            lumo::test::redirect_devices("/dev"); // records only
        EXPECT_EQ(notify_session(c.name.c_str(), "notice"), c.result);
        if (c.result == 0) {
            EXPECT_EQ(opened_paths(), std::vector<std::string>{"/dev/" + c.name});
            EXPECT_EQ(target.received(), "notice");
        } else {
            EXPECT_TRUE(opened_paths().empty());
            EXPECT_EQ(target.received(50), "");
        }
        lumo::test::redirect_devices(devices.c_str());
        lumo::test::alias_device("pts/3", target.slave_name());
    }
    pollfd p{reader, POLLIN, 0};
    EXPECT_EQ(poll(&p, 1, 0), 0) << "a writer opened the FIFO";
    close(reader);
    EXPECT_EQ(read_file(devices + "/pts/4"), "kept");
}

// Opening a device can act by itself (a watchdog starts its timer), so a
// device that is no terminal is never opened at all: its status, looked at
// from the device folder, refuses it first. The machine's own harmless
// devices stand for every other kind, looked at and opened where they are
// (the seam only records), and as an alias of a terminal's name.
TEST_F(NotifySession, NeverOpensADeviceThatIsNoTerminal)
{
    const std::vector<std::string> devices_here = [] {
        std::vector<std::string> found;
        for (const char *name : {"null", "zero", "full", "random", "urandom"})
            if (fs::exists(std::string("/dev/") + name))
                found.emplace_back(name);
        return found;
    }();
    ASSERT_FALSE(devices_here.empty());
    for (const std::string &name : devices_here) {
        SCOPED_TRACE(name);
        lumo::test::redirect_devices("/dev"); // records only
        EXPECT_EQ(notify_session(name.c_str(), "notice"), -1);
        EXPECT_EQ(opened_paths(), std::vector<std::string>{});
        ASSERT_EQ(lumo::test::device_looks().size(), 1u);
        EXPECT_EQ(lumo::test::device_looks()[0].path, "/dev/" + name);
        EXPECT_TRUE(lumo::test::device_looks()[0].flags & AT_SYMLINK_NOFOLLOW);

        lumo::test::redirect_devices(devices.c_str());
        lumo::test::alias_device("pts/3", "/dev/" + name);
        EXPECT_EQ(notify_session("pts/3", "notice"), -1);
        EXPECT_EQ(opened_paths(), std::vector<std::string>{});
    }
}

// What is opened must be the node looked at: a terminal put in the place of
// the one looked at, between the look and the open, gets nothing.
TEST_F(NotifySession, WritesOnlyToTheTerminalLookedAt)
{
    auto &looked_at = terminal("pts/3");
    auto &other = *terminals.emplace_back(std::make_unique<pseudo_terminal>());
    ASSERT_TRUE(other.ok());
    lumo::test::after_look([&](const std::string &name, struct stat &) {
        EXPECT_EQ(name, "pts/3");
        lumo::test::alias_device("pts/3", other.slave_name());
    });
    EXPECT_EQ(notify_session("pts/3", "swapped"), -1);
    EXPECT_EQ(opened_paths(), std::vector<std::string>{"/dev/pts/3"});
    EXPECT_EQ(other.received(50), "");
    EXPECT_EQ(looked_at.received(50), "");

    // Nor does a device that is no terminal get a byte when it is put there.
    lumo::test::alias_device("pts/3", looked_at.slave_name());
    lumo::test::after_look(
        [](const std::string &, struct stat &) { lumo::test::alias_device("pts/3", "/dev/null"); });
    EXPECT_EQ(notify_session("pts/3", "swapped"), -1);

    // Left alone, the same terminal is written.
    lumo::test::alias_device("pts/3", looked_at.slave_name());
    EXPECT_EQ(notify_session("pts/3", "kept"), 0);
    EXPECT_EQ(looked_at.received(), "kept");
}

// The file opened must be the very node looked at, known by its file
// system, its inode and its device number: a second node of the same
// terminal (which only root can make) or another terminal's node in the
// same place differs in one of them alone, as the look reports it here.
TEST_F(NotifySession, WritesNothingWhenTheOpenedFileIsAnotherNode)
{
    auto &t = terminal("pts/3");
    const struct {
        const char *what;
        void (*differ)(struct stat &);
    } cases[] = {
        {"another file system", [](struct stat &st) { st.st_dev ^= 1; }},
        {"another inode", [](struct stat &st) { st.st_ino ^= 1; }},
        {"another device number", [](struct stat &st) { st.st_rdev = makedev(136, minor(st.st_rdev) ^ 1); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        lumo::test::after_look([&](const std::string &, struct stat &st) { c.differ(st); });
        EXPECT_EQ(notify_session("pts/3", "another node"), -1);
        EXPECT_EQ(t.received(50), "");
    }
    EXPECT_EQ(notify_session("pts/3", "the node"), 0);
    EXPECT_EQ(t.received(), "the node");
}

// The node opened is the one looked at, but it is no terminal any more when
// it is opened (its master side closed, so it is hung up): nothing is
// written and the notice fails.
TEST_F(NotifySession, WritesNothingToAFileThatIsNoTerminalOnceOpened)
{
    auto &t = terminal("pts/3");
    lumo::test::after_open([&](const std::string &name, int) {
        EXPECT_EQ(name, "pts/3");
        t.hang_up();
    });
    EXPECT_EQ(notify_session("pts/3", "hung up"), -1);
    EXPECT_EQ(opened_paths(), std::vector<std::string>{"/dev/pts/3"});
}

// display_terminal writes to the terminal on standard input.
class DisplayTerminal : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tty.ok());
        lumo::test::redirect_devices("/dev"); // records only
    }
    void TearDown() override { lumo::test::redirect_devices(nullptr); }
    pseudo_terminal tty;
};

TEST_F(DisplayTerminal, WritesTheTextAndItsTerminator)
{
    const int saved = dup(STDIN_FILENO);
    ASSERT_GE(saved, 0);
    ASSERT_GE(dup2(tty.slave_fd(), STDIN_FILENO), 0);
    const int rc1 = display_terminal("abc");
    const int rc2 = display_terminal(nullptr);
    dup2(saved, STDIN_FILENO);
    close(saved);
    EXPECT_EQ(rc1, 0);
    EXPECT_EQ(rc2, 0);
    EXPECT_EQ(tty.received(), std::string("abc\0\0", 5));
    // Its own terminal, write-only, never as controlling terminal.
    ASSERT_EQ(device_opens().size(), 2u);
    for (const auto &o : device_opens()) {
        EXPECT_EQ(o.path, tty.slave_name());
        EXPECT_EQ(o.flags & O_ACCMODE, O_WRONLY);
        EXPECT_TRUE(o.flags & O_NOCTTY);
        EXPECT_FALSE(o.flags & O_CREAT);
    }
}

TEST(DisplayTerminalWithoutTerminal, WritesNothingButLeavesOutputUnbuffered)
{
    temp_dir scratch;
    ASSERT_TRUE(scratch.ok());
    const std::string input = scratch / "input";
    {
        std::ofstream(input) << "not a terminal\n";
    }
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const int status = in_child([&] {
        const int in = ::open(input.c_str(), O_RDONLY);
        if (in < 0 || dup2(in, STDIN_FILENO) < 0 || dup2(out[1], STDOUT_FILENO) < 0)
            return 2;
        if (display_terminal("abc") != 0)
            return 3;
        // _exit skips flushing: only unbuffered output reaches the pipe.
        std::fputs("after", stdout);
        return 0;
    });
    close(out[1]);
    std::string got;
    char buf[64];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0)
        got.append(buf, static_cast<size_t>(n));
    close(out[0]);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(got, "after");
    EXPECT_EQ(read_file(input), "not a terminal\n");
}

} // namespace
