// SPDX-License-Identifier: MIT
// Tests of the lumod program: its module processes serve requests over the
// transport, a module killed by its process id is started again for the
// next request, bad input reaches the module over the wire without harm,
// SIGTERM ends every process it started, and what it cannot start with is
// one line and exit status 2. Each lumod runs in the test's own folder.
#include "tools/lumod/lumod_run.hpp"
#include "tools/lumod/requests.hpp"

#include "hux.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <cerrno>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

using lumo::tools::wire::command_outcome;
using lumo::tools::wire::command_reply;
using lumod::test::path_of;
using lumod::test::process_alive;
using lumod::test::request_for;
using lumod::test::running_lumod;

std::vector<std::string> example_args()
{
    return {"--tree", lumod::test::example_image(), "--startup",
            lumod::test::examples_dir() + "/running.cfg"};
}

// One request over the transport: 0 and the reply, or the error number.
int call(const std::string &dir, const char *module, const std::vector<unsigned char> &request,
         command_reply &reply, unsigned timeout_ms = 20000)
{
    const int fd = hux_connect(dir.c_str(), module);
    if (fd < 0)
        return errno;
    hux_buffer buffer{};
    int rc = hux_call(fd, request.data(), request.size(), timeout_ms, &buffer);
    rc = rc == 0 ? 0 : errno;
    std::string why;
    if (rc == 0 && !lumo::tools::wire::decode_reply(std::span(buffer.data, buffer.size), reply, why))
        rc = EPROTO;
    hux_buffer_free(&buffer);
    ::close(fd);
    return rc;
}

const std::vector<unsigned char> &show_users()
{
    static const std::vector<unsigned char> r = request_for(path_of({"show", "users"}), pinfo{});
    return r;
}

TEST(Lumod, ServesItsModulesAndEndsThemOnSigterm)
{
    lumo::test::temp_dir dir;
    running_lumod lumod(dir, example_args());
    ASSERT_TRUE(lumod.started()) << lumod.log();
    command_reply reply;
    ASSERT_EQ(call(lumod.runtime_dir(), "cli", show_users(), reply), 0);
    EXPECT_EQ(reply.outcome, command_outcome::served);
    EXPECT_NE(reply.output.find("tester"), std::string::npos) << reply.output;
    ASSERT_EQ(call(lumod.runtime_dir(), "cfg", request_for(path_of({"show", "running-config"}), pinfo{}), reply), 0);
    EXPECT_EQ(reply.output.rfind("version 9.2(1)\nhostname edge-switch-1\n", 0), 0u);

    // Only the modules asked for were started.
    const auto pids = lumod.module_pids();
    EXPECT_EQ(pids.size(), 2u) << lumod.log();
    EXPECT_EQ(lumod.stop(), 0);
    for (const auto &[module, pid] : pids)
        EXPECT_FALSE(process_alive(pid)) << module;
    EXPECT_TRUE(std::filesystem::is_empty(lumod.runtime_dir()));
    EXPECT_NE(lumod.log().find("lumod: stopping 16 modules"), std::string::npos) << lumod.log();
}

TEST(Lumod, AModuleKilledByItsProcessIdIsStartedAgain)
{
    lumo::test::temp_dir dir;
    running_lumod lumod(dir, example_args());
    ASSERT_TRUE(lumod.started()) << lumod.log();
    command_reply reply;
    ASSERT_EQ(call(lumod.runtime_dir(), "cli", show_users(), reply), 0);
    const pid_t first = lumod.module_pids().at("cli");
    ASSERT_EQ(::kill(first, SIGKILL), 0);
    // The queue stayed open: the next request waits for the new process.
    ASSERT_EQ(call(lumod.runtime_dir(), "cli", show_users(), reply), 0) << lumod.log();
    EXPECT_EQ(reply.outcome, command_outcome::served);
    const pid_t second = lumod.module_pids().at("cli");
    EXPECT_NE(second, first);
    EXPECT_NE(lumod.log().find("was ended by signal 9"), std::string::npos) << lumod.log();
    EXPECT_EQ(lumod.stop(), 0);
    for (pid_t pid : lumod.all_module_pids())
        EXPECT_FALSE(process_alive(pid));
}

int raw_connect(const std::string &dir, const char *module)
{
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s/%s.sock", dir.c_str(), module);
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::vector<unsigned char> record(unsigned kind, std::uint32_t word, const std::vector<unsigned char> &bytes)
{
    std::vector<unsigned char> r(HUX_RECORD_HEADER + bytes.size(), 0);
    r[0] = static_cast<unsigned char>(kind);
    for (int i = 0; i < 4; ++i)
        r[4 + static_cast<std::size_t>(i)] = static_cast<unsigned char>(word >> (24 - 8 * i));
    std::copy(bytes.begin(), bytes.end(), r.begin() + HUX_RECORD_HEADER);
    return r;
}

// What the module says to a record: its reply's outcome, a refusal record's
// kind, or 0 when it closed the connection.
int answer_to(const std::string &dir, const std::vector<unsigned char> &rec)
{
    const int fd = raw_connect(dir, "cli");
    if (fd < 0)
        return -1;
    ::send(fd, rec.data(), rec.size(), MSG_NOSIGNAL);
    std::vector<unsigned char> in(HUX_RECORD_MAX);
    pollfd p{fd, POLLIN, 0};
    int said = -1;
    if (::poll(&p, 1, 20000) == 1) {
        const ssize_t n = ::recv(fd, in.data(), in.size(), 0);
        if (n <= 0)
            said = 0;
        else if (in[0] != HUX_RECORD_START)
            said = 100 + in[0]; // a refusal record
        else
            said = n > 12 ? in[HUX_RECORD_HEADER + 4] : -2; // the reply's outcome byte
    }
    ::close(fd);
    return said;
}

TEST(Lumod, BadInputReachesAModuleWithoutHarm)
{
    lumo::test::temp_dir dir;
    std::vector<std::string> args = example_args();
    args.insert(args.end(), {"--timeout", "1000"});
    running_lumod lumod(dir, args);
    ASSERT_TRUE(lumod.started()) << lumod.log();
    command_reply reply;
    ASSERT_EQ(call(lumod.runtime_dir(), "cli", show_users(), reply), 0);
    const pid_t module = lumod.module_pids().at("cli");

    const std::vector<unsigned char> &good = show_users();
    std::vector<unsigned char> version = good, unknown_type = good, lying = good;
    version[1] = 9;
    // The last argument-free record ends with its fields; make a record of
    // one argument of an unknown type, and one whose text length lies.
    pinfo_arg arg{};
    int32_t value = 5;
    populate_param_arg(&arg, 0, TYPE_INT, 0, &value);
    pinfo one{};
    pinfo_insert_arg(&one, &arg);
    unknown_type = request_for(path_of({"show", "users"}), one);
    const std::size_t type_at = unknown_type.size() - 4 - 1 - 4 - 8 - 4; // value, mark, addr_type, mask, type
    unknown_type[type_at] = 0x7f;
    // The path's count (after version, kind and the tree's fingerprint).
    lying[12] = 0x03;
    lying[13] = 0xff;
    std::mt19937 random(7);
    std::vector<unsigned char> noise(3000);
    for (unsigned char &b : noise)
        b = static_cast<unsigned char>(random());
    const std::uint32_t size = static_cast<std::uint32_t>(good.size());
    const std::vector<unsigned char> half(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
    const struct {
        const char *what;
        std::vector<unsigned char> rec;
        int said;
    } cases[] = {
        {"random bytes", noise, 100 + HUX_REFUSED_FRAMING},
        {"a truncated request", record(HUX_RECORD_START, static_cast<std::uint32_t>(half.size()), half),
         static_cast<int>(command_outcome::bad_request)},
        {"a record shorter than it says", record(HUX_RECORD_START, size + 10, good), 100 + HUX_REFUSED_FRAMING},
        {"a message larger than the limit", record(HUX_RECORD_START, HUX_MESSAGE_MAX + 1, good),
         100 + HUX_REFUSED_SIZE},
        {"another wire version", record(HUX_RECORD_START, size, version),
         static_cast<int>(command_outcome::bad_request)},
        {"an unknown type code",
         record(HUX_RECORD_START, static_cast<std::uint32_t>(unknown_type.size()), unknown_type),
         static_cast<int>(command_outcome::bad_request)},
        {"a length that lies", record(HUX_RECORD_START, size, lying), static_cast<int>(command_outcome::bad_request)},
        {"an empty message", record(HUX_RECORD_START, 0, {}), static_cast<int>(command_outcome::bad_request)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(answer_to(lumod.runtime_dir(), c.rec), c.said) << c.what;

    // A thousand connections that send nothing are dropped after the limit,
    // and meanwhile the module serves others.
    std::vector<int> silent;
    for (int i = 0; i < 1000; ++i) {
        const int fd = raw_connect(lumod.runtime_dir(), "cli");
        if (fd < 0)
            break;
        silent.push_back(fd);
    }
    EXPECT_EQ(silent.size(), 1000u);
    ASSERT_EQ(call(lumod.runtime_dir(), "cli", show_users(), reply), 0);
    EXPECT_EQ(reply.outcome, command_outcome::served);
    for (int fd : silent) {
        pollfd p{fd, POLLIN, 0};
        EXPECT_EQ(::poll(&p, 1, 20000), 1);
        char c;
        EXPECT_EQ(::recv(fd, &c, 1, MSG_DONTWAIT), 0); // closed, with nothing said
        ::close(fd);
    }
    ASSERT_EQ(call(lumod.runtime_dir(), "cli", show_users(), reply), 0);
    EXPECT_EQ(reply.outcome, command_outcome::served);
    // The same process all along: nothing made it end.
    EXPECT_EQ(lumod.module_pids().at("cli"), module);
    EXPECT_EQ(lumod.log().find("ended"), std::string::npos) << lumod.log();
}

TEST(Lumod, ServesOnlyItsOwnUserAndThoseAllowed)
{
    lumo::test::temp_dir dir;
    const std::string other = std::to_string(::geteuid() + 1);
    {
        running_lumod lumod(dir, example_args(), {{"LUMOD_TEST_OWN_UID", other}});
        ASSERT_TRUE(lumod.started()) << lumod.log();
        command_reply reply;
        EXPECT_EQ(call(lumod.runtime_dir(), "cli", show_users(), reply), EACCES);
    }
    std::vector<std::string> args = example_args();
    args.insert(args.end(), {"--allow-uid", std::to_string(::geteuid())});
    running_lumod lumod(dir, args, {{"LUMOD_TEST_OWN_UID", other}});
    ASSERT_TRUE(lumod.started()) << lumod.log();
    command_reply reply;
    EXPECT_EQ(call(lumod.runtime_dir(), "cli", show_users(), reply), 0);
}

TEST(Lumod, WhatItCannotStartWithIsOneLineAndStatus2)
{
    lumo::test::temp_dir dir;
    const std::string tree = lumod::test::example_image();
    ::mkdir((dir / "folders").c_str(), 0700);
    ::symlink(dir.path().c_str(), (dir / "folders/link").c_str());
    ::mkdir((dir / "folders/taken").c_str(), 0700);
    lumo::test::write_file(dir / "folders/taken/cli.sock", "a file where a queue would be");
    const struct {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{"--tree", dir / "missing.par"}, "lumod: " + (dir / "missing.par") + ": cannot open: No such file or directory\n"},
        {{"--startup", dir / "missing.cfg", "--tree", tree},
         "lumod: " + (dir / "missing.cfg") + ": cannot open: No such file or directory\n"},
        {{"--tree", tree, "--module", "nosuch"}, "lumod: --module nosuch: no node of " + tree + " names this module\n"},
        {{"--tree", tree, "--runtime-dir", dir / "folders/link"},
         "lumod: " + (dir / "folders/link") + ": is a symbolic link, not a runtime folder\n"},
        {{"--tree", tree, "--runtime-dir", dir / "folders/taken"},
         "lumod: " + (dir / "folders/taken/cli.sock") + ": exists and is not a socket\n"},
        {{"--tree", tree, "--allow-uid", "no-such-user-here"},
         "lumod: --allow-uid takes a user id or a user name, not 'no-such-user-here' (see lumod --help)\n"},
        {{}, "lumod: --tree FILE.par is needed (see lumod --help)\n"},
    };
    for (const auto &c : cases) {
        const std::string log = dir / "out";
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(fd, 1);
            ::dup2(fd, 2);
            ::setenv("LUMO_RUNTIME_DIR", (dir / "run").c_str(), 1);
            lumo::test::exec_command_line(LUMOD_PATH, c.args);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 2) << c.says;
        EXPECT_EQ(lumo::test::read_file(log), c.says);
    }
    EXPECT_EQ(lumo::test::read_file(dir / "folders/taken/cli.sock"), "a file where a queue would be");

    // A second lumod on the same folder leaves the first one's queues alone.
    running_lumod first(dir, example_args());
    ASSERT_TRUE(first.started());
    running_lumod second(dir, example_args());
    EXPECT_FALSE(second.started());
    EXPECT_EQ(second.stop(), 2);
    EXPECT_NE(second.log().find("cfg.sock: is served by another process"), std::string::npos) << second.log();
    command_reply reply;
    EXPECT_EQ(call(first.runtime_dir(), "cli", show_users(), reply), 0);
}

} // namespace
