// SPDX-License-Identifier: MIT
// Tests of the message transport stand-in (platform/hux/): the runtime
// folder's checks, queues, one request and its reply of every size, the
// error numbers a shell shows (EPIPE, ETIME) from real faults of a real
// serving process, user ids, and clients that are silent, slow or send
// records that make no message. Each server runs in a child process of the
// test, in the test's own folder, and is ended by its process id.
#include "hux.h"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using clock_type = std::chrono::steady_clock;

long long elapsed_ms(clock_type::time_point since)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(clock_type::now() - since).count();
}

// The test handler's commands, by the request's first byte:
//   'e' echo the request; 's' sleep the milliseconds in bytes 1..4 (big
//   endian), then echo; 'x' end the process (a module that dies
//   mid-request); 'b' reply with the number of bytes in bytes 1..4;
//   'd' drop the connection; 'u' reply with the caller's user id.
std::uint32_t word_at(const unsigned char *p)
{
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

int test_handler(void *, const hux_peer *peer, const unsigned char *request, size_t size, hux_buffer *reply)
{
    const unsigned char what = size ? request[0] : 'e';
    switch (what) {
    case 's':
        if (size >= 5)
            ::usleep(word_at(request + 1) * 1000u);
        return hux_buffer_append(reply, request, size);
    case 'x':
        ::_exit(3);
    case 'b': {
        const std::uint32_t n = size >= 5 ? word_at(request + 1) : 0;
        std::vector<unsigned char> bytes(n);
        for (std::uint32_t i = 0; i < n; ++i)
            bytes[i] = static_cast<unsigned char>(i * 7 + 1);
        if (hux_buffer_append(reply, bytes.data(), n) != 0)
            reply->size = n; // a handler that writes past the limit all the same
        return 0;
    }
    case 'd':
        return -1;
    case 'u': {
        const std::string uid = std::to_string(peer->uid);
        return hux_buffer_append(reply, uid.data(), uid.size());
    }
    default:
        return hux_buffer_append(reply, request, size);
    }
}

std::string request_of(char what, std::uint32_t word)
{
    std::string r(1, what);
    for (int shift = 24; shift >= 0; shift -= 8)
        r.push_back(static_cast<char>(word >> shift));
    return r;
}

// A server of queue `name` in its own child process; ended by its pid
// through the stop pipe when the object goes.
class serving_child {
public:
    serving_child(const std::string &dir, const std::string &name, std::vector<uid_t> allowed = {::geteuid()},
                  unsigned client_timeout_ms = 10000, std::size_t max_connections = 0)
    {
        char why[256] = "";
        if (hux_listen(dir.c_str(), name.c_str(), &listener_, why, sizeof why) != 0) {
            ADD_FAILURE() << "hux_listen: " << why;
            return;
        }
        int stop[2];
        if (::pipe(stop) != 0)
            return;
        std::fflush(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(stop[1]);
            hux_serve_options o{};
            o.allowed_uids = allowed.data();
            o.allowed_count = allowed.size();
            o.client_timeout_ms = client_timeout_ms;
            o.max_connections = max_connections;
            o.stop_fd = stop[0];
            const int rc = hux_serve(listener_.fd, &o, test_handler, nullptr);
            ::_exit(rc == 0 ? 0 : 10);
        }
        ::close(stop[0]);
        stop_ = stop[1];
    }
    ~serving_child() { stop(); }
    serving_child(const serving_child &) = delete;
    serving_child &operator=(const serving_child &) = delete;

    pid_t pid() const { return pid_; }
    // Ends the server; its exit status (0 when it stopped as told), or -1.
    int stop()
    {
        if (pid_ > 0) {
            ::close(stop_);
            int status = 0;
            ::waitpid(pid_, &status, 0);
            exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            pid_ = -1;
        }
        hux_unlisten(&listener_);
        return exit_status_;
    }

private:
    hux_listener listener_{-1, 0, 0, {}};
    pid_t pid_ = -1;
    int stop_ = -1;
    int exit_status_ = -1;
};

struct call_result {
    int rc = 0;
    int error = 0;
    std::string reply;
};

call_result call(int fd, const std::string &request, unsigned timeout_ms = 10000)
{
    hux_buffer reply{};
    call_result r;
    r.rc = hux_call(fd, request.data(), request.size(), timeout_ms, &reply);
    r.error = r.rc ? errno : 0;
    if (r.rc == 0)
        r.reply.assign(reinterpret_cast<const char *>(reply.data), reply.size);
    hux_buffer_free(&reply);
    return r;
}

call_result connect_and_call(const std::string &dir, const std::string &queue, const std::string &request,
                             unsigned timeout_ms = 10000)
{
    const int fd = hux_connect(dir.c_str(), queue.c_str());
    if (fd < 0)
        return {-1, errno, ""};
    call_result r = call(fd, request, timeout_ms);
    ::close(fd);
    return r;
}

// A raw connection to a queue, for clients that break the rules.
int raw_connect(const std::string &dir, const std::string &queue)
{
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s/%s.sock", dir.c_str(), queue.c_str());
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// What the server says next on a raw connection: the first byte of its
// record (a record kind), 0 when it closed the connection, -1 when it said
// nothing within `timeout_ms`.
int next_word(int fd, int timeout_ms)
{
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, timeout_ms) <= 0)
        return -1;
    unsigned char buf[HUX_RECORD_MAX];
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    return n <= 0 ? 0 : buf[0];
}

std::string header(unsigned kind, std::uint32_t word)
{
    std::string h(4, '\0');
    h[0] = static_cast<char>(kind);
    for (int shift = 24; shift >= 0; shift -= 8)
        h.push_back(static_cast<char>(word >> shift));
    return h;
}

class Hux : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tmp_.ok()); }
    lumo::test::temp_dir tmp_{"hux"};
    std::string dir_ = tmp_ / "run";
};

TEST_F(Hux, RuntimeFolderComesFromTheCallerTheEnvironmentOrTheDefault)
{
    const char *saved = std::getenv(HUX_RUNTIME_DIR_ENV);
    const std::string keep = saved ? saved : "";
    ::setenv(HUX_RUNTIME_DIR_ENV, "/from/env", 1);
    EXPECT_STREQ(hux_runtime_dir("/given"), "/given");
    EXPECT_STREQ(hux_runtime_dir(nullptr), "/from/env");
    EXPECT_STREQ(hux_runtime_dir(""), "/from/env");
    ::setenv(HUX_RUNTIME_DIR_ENV, "", 1);
    EXPECT_STREQ(hux_runtime_dir(nullptr), HUX_DEFAULT_RUNTIME_DIR);
    ::unsetenv(HUX_RUNTIME_DIR_ENV);
    EXPECT_STREQ(hux_runtime_dir(nullptr), "/run/lumo");
    if (saved)
        ::setenv(HUX_RUNTIME_DIR_ENV, keep.c_str(), 1);
}

TEST_F(Hux, QueueNames)
{
    for (const char *good : {"vsan", "ifmgr", "a", "Zone_2", "fc-ns", "abcdefghijklmnopqrstuvwxyz012345"})
        EXPECT_EQ(hux_queue_name_ok(good), 1) << good;
    for (const char *bad : {"", "-x", "a/b", "..", "a.b", "a b", "\xc3\xa9", "abcdefghijklmnopqrstuvwxyz0123456"})
        EXPECT_EQ(hux_queue_name_ok(bad), 0) << bad;
    EXPECT_EQ(hux_queue_name_ok(nullptr), 0);
    hux_listener l;
    char why[256];
    EXPECT_EQ(hux_listen(dir_.c_str(), "../escape", &l, why, sizeof why), -1);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(hux_connect(dir_.c_str(), "a/b"), -1);
    EXPECT_EQ(errno, EINVAL);
}

TEST_F(Hux, ServerCreatesTheFolderPrivateAndRefusesUntrustworthyOnes)
{
    char why[256] = "";
    ASSERT_EQ(hux_check_runtime_dir(dir_.c_str(), 1, why, sizeof why), 0) << why;
    struct stat st {};
    ASSERT_EQ(::stat(dir_.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_EQ(hux_check_runtime_dir(dir_.c_str(), 0, why, sizeof why), 0) << why;

    // A client never creates it.
    const std::string missing = tmp_ / "missing";
    EXPECT_EQ(hux_check_runtime_dir(missing.c_str(), 0, why, sizeof why), -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(std::filesystem::exists(missing));

    const std::string link = tmp_ / "link", file = tmp_ / "file", open = tmp_ / "open", group = tmp_ / "group";
    ASSERT_EQ(::symlink(dir_.c_str(), link.c_str()), 0);
    std::ofstream(file) << "x";
    ASSERT_EQ(::mkdir(open.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
    ASSERT_EQ(::mkdir(group.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(group.c_str(), 0770), 0);
    const struct {
        std::string path;
        int error;
        const char *says;
    } refused[] = {
        {link, ELOOP, "is a symbolic link"},
        {file, ENOTDIR, "is not a folder"},
        {open, EPERM, "is writable by others"},
        {group, EPERM, "is writable by others"},
    };
    for (const auto &r : refused) {
        for (int serving : {0, 1}) {
            why[0] = '\0';
            EXPECT_EQ(hux_check_runtime_dir(r.path.c_str(), serving, why, sizeof why), -1) << r.path;
            EXPECT_EQ(errno, r.error) << r.path;
            EXPECT_EQ(std::string(why), r.path + ": " + std::string(r.says) +
                                            (r.error == EPERM ? ", so its sockets cannot be trusted" : "") +
                                            (r.error == ELOOP ? ", not a runtime folder" : ""));
        }
    }
    // A queue in a refused folder cannot be made or reached.
    hux_listener l;
    EXPECT_EQ(hux_listen(open.c_str(), "q", &l, why, sizeof why), -1);
    EXPECT_EQ(hux_connect(link.c_str(), "q"), -1);
    EXPECT_EQ(errno, ELOOP);
}

TEST_F(Hux, NobodyServingIsABrokenPipe)
{
    EXPECT_EQ(hux_connect(dir_.c_str(), "vsan"), -1); // not even the folder
    EXPECT_EQ(errno, EPIPE);
    char why[256];
    ASSERT_EQ(hux_check_runtime_dir(dir_.c_str(), 1, why, sizeof why), 0);
    EXPECT_EQ(hux_connect(dir_.c_str(), "vsan"), -1);
    EXPECT_EQ(errno, EPIPE);
    // A socket left by a server that is gone.
    {
        hux_listener l;
        ASSERT_EQ(hux_listen(dir_.c_str(), "vsan", &l, why, sizeof why), 0) << why;
        ::close(l.fd);
    }
    EXPECT_EQ(hux_connect(dir_.c_str(), "vsan"), -1);
    EXPECT_EQ(errno, EPIPE);
}

TEST_F(Hux, ListeningReplacesOnlyAStaleSocket)
{
    char why[256];
    ASSERT_EQ(hux_check_runtime_dir(dir_.c_str(), 1, why, sizeof why), 0);
    const std::string path = dir_ + "/cfg.sock";
    std::ofstream(path) << "not a socket";
    hux_listener l;
    EXPECT_EQ(hux_listen(dir_.c_str(), "cfg", &l, why, sizeof why), -1);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(std::string(why), path + ": exists and is not a socket");
    EXPECT_TRUE(std::filesystem::is_regular_file(path)); // never removed
    std::filesystem::remove(path);

    hux_listener stale;
    ASSERT_EQ(hux_listen(dir_.c_str(), "cfg", &stale, why, sizeof why), 0);
    ::close(stale.fd);
    ASSERT_EQ(hux_listen(dir_.c_str(), "cfg", &l, why, sizeof why), 0) << why;
    hux_listener second;
    EXPECT_EQ(hux_listen(dir_.c_str(), "cfg", &second, why, sizeof why), -1);
    EXPECT_EQ(errno, EADDRINUSE);
    hux_unlisten(&l);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(l.fd, -1);
    hux_unlisten(&l); // twice is fine
}

TEST_F(Hux, RequestsAndRepliesOfEverySize)
{
    serving_child server(dir_, "echo");
    const int fd = hux_connect(dir_.c_str(), "echo");
    ASSERT_GE(fd, 0);
    const std::size_t payload = HUX_RECORD_MAX - HUX_RECORD_HEADER;
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, payload - 1, payload, payload + 1, 3 * payload,
                             std::size_t{HUX_MESSAGE_MAX}}) {
        std::string request(size, '\0');
        for (std::size_t i = 0; i < size; ++i)
            request[i] = static_cast<char>('e' + i * 13);
        if (size)
            request[0] = 'e';
        ASSERT_EQ(hux_connection_alive(fd), 1);
        const call_result r = call(fd, request);
        ASSERT_EQ(r.rc, 0) << size << ": " << std::strerror(r.error);
        EXPECT_EQ(r.reply, request) << size;
    }
    for (std::uint32_t size : {0u, 65528u, 200000u, HUX_MESSAGE_MAX}) {
        const call_result r = call(fd, request_of('b', size));
        ASSERT_EQ(r.rc, 0) << size;
        ASSERT_EQ(r.reply.size(), size);
        for (std::uint32_t i = 0; i < size; i += 9973)
            EXPECT_EQ(static_cast<unsigned char>(r.reply[i]), static_cast<unsigned char>(i * 7 + 1));
    }
    const call_result uid = call(fd, "u");
    EXPECT_EQ(uid.reply, std::to_string(::geteuid()));
    ::close(fd);
    EXPECT_EQ(server.stop(), 0);
}

TEST_F(Hux, MessagesPastTheLimitAreRefused)
{
    serving_child server(dir_, "echo");
    // The client refuses to send one.
    const int fd = hux_connect(dir_.c_str(), "echo");
    ASSERT_GE(fd, 0);
    const std::string big(HUX_MESSAGE_MAX + 1, 'e');
    EXPECT_EQ(call(fd, big).error, EMSGSIZE);
    // A reply past the limit, and a client that claims one.
    EXPECT_EQ(call(fd, request_of('b', HUX_MESSAGE_MAX + 1)).error, EMSGSIZE);
    ::close(fd);
    const int raw = raw_connect(dir_, "echo");
    ASSERT_GE(raw, 0);
    const std::string claim = header(HUX_RECORD_START, HUX_MESSAGE_MAX + 1) + std::string(100, 'x');
    ASSERT_EQ(::send(raw, claim.data(), claim.size(), 0), static_cast<ssize_t>(claim.size()));
    EXPECT_EQ(next_word(raw, 5000), static_cast<int>(HUX_REFUSED_SIZE));
    EXPECT_EQ(next_word(raw, 5000), 0);
    ::close(raw);
    EXPECT_EQ(connect_and_call(dir_, "echo", "e after").reply, "e after");
}

TEST_F(Hux, AModuleThatDiesMidRequestIsABrokenPipe)
{
    serving_child server(dir_, "crash");
    const call_result r = connect_and_call(dir_, "crash", "x");
    EXPECT_EQ(r.rc, -1);
    EXPECT_EQ(r.error, EPIPE);
    EXPECT_EQ(server.stop(), 3);
    EXPECT_EQ(connect_and_call(dir_, "crash", "e").error, EPIPE);
}

TEST_F(Hux, AConnectionDroppedByTheModuleIsABrokenPipe)
{
    serving_child server(dir_, "drop");
    const int fd = hux_connect(dir_.c_str(), "drop");
    ASSERT_GE(fd, 0);
    EXPECT_EQ(call(fd, "d").error, EPIPE);
    EXPECT_EQ(hux_connection_alive(fd), 0);
    ::close(fd);
}

TEST_F(Hux, NoReplyWithinTheLimitIsTimerExpired)
{
    serving_child server(dir_, "slow");
    const int fd = hux_connect(dir_.c_str(), "slow");
    ASSERT_GE(fd, 0);
    const auto start = clock_type::now();
    const call_result r = call(fd, request_of('s', 4000), 300);
    const long long took = elapsed_ms(start);
    EXPECT_EQ(r.rc, -1);
    EXPECT_EQ(r.error, ETIME);
    EXPECT_GE(took, 300);
    EXPECT_LT(took, 3000); // the limit and a little, not the module's sleep
    ::close(fd);
    // The module serves the next request once it is done with the slow one.
    EXPECT_EQ(connect_and_call(dir_, "slow", "e next").reply, "e next");
}

TEST_F(Hux, UserIdsNotAllowedAreRefused)
{
    // The server serves some other user id only: whoever runs the tests,
    // root included, is another user to it.
    serving_child server(dir_, "vsan", {::geteuid() + 1000u});
    const call_result r = connect_and_call(dir_, "vsan", "e");
    EXPECT_EQ(r.rc, -1);
    EXPECT_EQ(r.error, EACCES);
    serving_child both(dir_, "cfg", {::geteuid() + 1000u, ::geteuid()});
    EXPECT_EQ(connect_and_call(dir_, "cfg", "e ok").reply, "e ok");
}

TEST_F(Hux, NoRoomForAnotherConnectionIsBusy)
{
    serving_child server(dir_, "one", {::geteuid()}, 10000, 1);
    const int first = hux_connect(dir_.c_str(), "one");
    ASSERT_GE(first, 0);
    EXPECT_EQ(call(first, "e 1").reply, "e 1");
    EXPECT_EQ(connect_and_call(dir_, "one", "e 2").error, EAGAIN);
    EXPECT_EQ(call(first, "e 3").reply, "e 3");
    ::close(first);
}

TEST_F(Hux, SilentAndHalfSentClientsAreDroppedWhileOthersAreServed)
{
    rlimit lim{};
    ::getrlimit(RLIMIT_NOFILE, &lim);
    const std::size_t silent_count = lim.rlim_cur >= 2200 ? 1000 : (lim.rlim_cur - 100) / 2;
    serving_child server(dir_, "busy", {::geteuid()}, 5000);
    std::vector<int> silent;
    for (std::size_t i = 0; i < silent_count; ++i) {
        const int fd = hux_connect(dir_.c_str(), "busy");
        ASSERT_GE(fd, 0) << i << ": " << std::strerror(errno);
        silent.push_back(fd);
    }
    // Half a message: the first record of two, then nothing.
    const int half = raw_connect(dir_, "busy");
    ASSERT_GE(half, 0);
    const std::size_t payload = HUX_RECORD_MAX - HUX_RECORD_HEADER;
    const std::string first = header(HUX_RECORD_START, static_cast<std::uint32_t>(payload + 10)) +
                              std::string(payload, 'e');
    ASSERT_EQ(::send(half, first.data(), first.size(), 0), static_cast<ssize_t>(first.size()));
    // A client served once may stay idle.
    const int idle = hux_connect(dir_.c_str(), "busy");
    ASSERT_GE(idle, 0);
    EXPECT_EQ(call(idle, "e once").reply, "e once");

    // Meanwhile the others are served, while the silent ones still wait for
    // their limit.
    EXPECT_EQ(connect_and_call(dir_, "busy", "e other").reply, "e other");
    EXPECT_EQ(hux_connection_alive(silent.back()), 1);

    // After their limit the silent and the half-sent are dropped.
    EXPECT_EQ(next_word(half, 10000), 0);
    for (int fd : silent) {
        pollfd p{fd, POLLIN, 0};
        ASSERT_EQ(::poll(&p, 1, 10000), 1);
        EXPECT_EQ(hux_connection_alive(fd), 0);
        ::close(fd);
    }
    ::close(half);
    EXPECT_EQ(hux_connection_alive(idle), 1);
    EXPECT_EQ(call(idle, "e again").reply, "e again");
    ::close(idle);
    EXPECT_EQ(server.stop(), 0);
}

TEST_F(Hux, RecordsThatMakeNoMessageAreRefused)
{
    serving_child server(dir_, "strict");
    const std::size_t payload = HUX_RECORD_MAX - HUX_RECORD_HEADER;
    const struct {
        const char *what;
        std::vector<std::string> records;
    } cases[] = {
        {"shorter than a header", {std::string("\x01\0\0", 3)}},
        {"an unknown kind", {header(9, 1) + "e"}},
        {"a continuation first", {header(HUX_RECORD_MORE, 0) + "e"}},
        {"a size that the record does not carry", {header(HUX_RECORD_START, 5) + "e"}},
        {"padding that is not zero", {std::string("\x01\x01\0\0\0\0\0\x01", 8) + "e"}},
        {"a continuation at the wrong offset",
         {header(HUX_RECORD_START, static_cast<std::uint32_t>(payload + 1)) + std::string(payload, 'e'),
          header(HUX_RECORD_MORE, 7) + "e"}},
        {"a continuation of the wrong size",
         {header(HUX_RECORD_START, static_cast<std::uint32_t>(payload + 1)) + std::string(payload, 'e'),
          header(HUX_RECORD_MORE, static_cast<std::uint32_t>(payload)) + "ee"}},
        {"random bytes", {std::string("\x8f\x13\xfe\x00\x42\x99\x01\x77\x10\x20", 10)}},
    };
    for (const auto &c : cases) {
        const int fd = raw_connect(dir_, "strict");
        ASSERT_GE(fd, 0);
        for (const std::string &r : c.records)
            ASSERT_EQ(::send(fd, r.data(), r.size(), MSG_NOSIGNAL), static_cast<ssize_t>(r.size())) << c.what;
        EXPECT_EQ(next_word(fd, 5000), static_cast<int>(HUX_REFUSED_FRAMING)) << c.what;
        EXPECT_EQ(next_word(fd, 5000), 0) << c.what;
        ::close(fd);
    }
    // A record larger than any record is cut by the socket, and refused.
    const int fd = raw_connect(dir_, "strict");
    const std::string huge = header(HUX_RECORD_START, HUX_RECORD_MAX) + std::string(HUX_RECORD_MAX, 'e');
    ASSERT_EQ(::send(fd, huge.data(), huge.size(), MSG_NOSIGNAL), static_cast<ssize_t>(huge.size()));
    EXPECT_EQ(next_word(fd, 5000), static_cast<int>(HUX_REFUSED_FRAMING));
    ::close(fd);
    EXPECT_EQ(connect_and_call(dir_, "strict", "e still serving").reply, "e still serving");
    EXPECT_EQ(server.stop(), 0);
}

TEST_F(Hux, OneLoopServesManyClientsAtOnce)
{
    serving_child server(dir_, "many");
    std::vector<std::thread> clients;
    std::vector<int> served(16, 0);
    for (int t = 0; t < 16; ++t) {
        clients.emplace_back([&, t] {
            const int fd = hux_connect(dir_.c_str(), "many");
            if (fd < 0)
                return;
            for (int i = 0; i < 200; ++i) {
                const std::string request = "e " + std::to_string(t) + " " + std::to_string(i);
                served[static_cast<std::size_t>(t)] += call(fd, request).reply == request;
            }
            ::close(fd);
        });
    }
    for (auto &c : clients)
        c.join();
    for (int t = 0; t < 16; ++t)
        EXPECT_EQ(served[static_cast<std::size_t>(t)], 200) << t;
}

TEST_F(Hux, StoppingEndsTheConnectionsOfTheModule)
{
    auto server = std::make_unique<serving_child>(dir_, "stop");
    const int fd = hux_connect(dir_.c_str(), "stop");
    ASSERT_GE(fd, 0);
    EXPECT_EQ(call(fd, "e").reply, "e");
    EXPECT_EQ(server->stop(), 0);
    EXPECT_EQ(hux_connection_alive(fd), 0);
    // Nothing of the request went out: the caller may connect anew.
    EXPECT_EQ(call(fd, "e").error, ENOTCONN);
    ::close(fd);
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/stop.sock"));
}

} // namespace
