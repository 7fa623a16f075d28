// SPDX-License-Identifier: MIT
// The serving modules under load, on the example tree, each module a process
// of its own as lumod runs it:
//   - a show command's round trip through one module (the shell's request
//     encoded, sent, served, its reply decoded), side by side with a bare
//     SOCK_SEQPACKET ping-pong of the same sizes; target: at most 3 times it;
//   - configuration commands typed into one session (the shell matching
//     each line, the module serving it): target at least 50,000 a second;
//     and from 16 sessions at once, each a process: at least 4 times that;
//   - the resident size of a module after its first request, and after
//     1,000,000 requests with 1,000 idle connections open: target a few
//     MiB more at most.
#include "paired_timing.hpp"

#include "common/command_wire.hpp"
#include "common/tree_loading.hpp"
#include "module_server.hpp"
#include "shell/shell.hpp"
#include "support/temp_dir.hpp"

#include "hux.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

const lumo::tools::loaded_tree &tree()
{
    static const lumo::tools::loaded_tree t = [] {
        lumo::tools::loaded_tree loaded;
        std::string error;
        lumo::tools::load_tree(LUMO_SOURCE_DIR "/examples/switch.par", 0, loaded, error);
        return loaded;
    }();
    return t;
}

// One module served by a child process, as lumod's child serves it; ended by
// its pid.
class module_process {
public:
    module_process(const std::string &dir, const char *name)
    {
        char why[256];
        if (tree().nodes.empty() || hux_listen(dir.c_str(), name, &listener_, why, sizeof why) != 0)
            return;
        std::fflush(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            lumod::module_setup setup;
            setup.name = name;
            setup.tree = tree().nodes;
            setup.root = tree().root;
            lumod::module_server server(setup);
            std::string error;
            server.start(error);
            lumod::serve_limits limits;
            limits.allowed_uids = {::geteuid()};
            ::_exit(server.serve(listener_.fd, limits, -1));
        }
    }
    ~module_process()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        hux_unlisten(&listener_);
    }
    bool ok() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

private:
    hux_listener listener_{-1, 0, 0, {}};
    pid_t pid_ = -1;
};

// A session of the shell on the example tree, its modules in `dir`, its
// output to /dev/null.
struct session {
    lumosh::shell_state state;
    std::unique_ptr<lumosh::shell> sh;
    explicit session(const std::string &dir)
    {
        std::string error;
        lumo::tools::load_tree(LUMO_SOURCE_DIR "/examples/switch.par", 0, state.tree, error);
        state.user.name = "bench";
        state.user.vsans.size = 512;
        std::memset(state.user.vsans.bytes, 0xFF, sizeof state.user.vsans.bytes);
        state.user_vsan_runs = lumo::tools::wire::vsan_runs(state.user.vsans);
        state.session_id = std::to_string(::getpid());
        state.vty_id.assign(1, '-'); // not = "-" nor = "/": GCC 12 at -O3 misreads those (-Wrestrict)
        state.folder.assign(1, '/');
        state.modules = std::make_unique<lumosh::module_link>(dir, 10000);
        sh = std::make_unique<lumosh::shell>(state);
    }
};

// Standard output to /dev/null while it lives: what the sessions print
// would cost a terminal's time, and mix with the report.
class quiet_stdout {
public:
    quiet_stdout()
    {
        std::fflush(stdout);
        const int fd = ::open("/dev/null", O_WRONLY);
        ::dup2(fd, STDOUT_FILENO);
        ::close(fd);
    }
    ~quiet_stdout()
    {
        std::fflush(stdout);
        ::dup2(saved_, STDOUT_FILENO);
        ::close(saved_);
    }
    quiet_stdout(const quiet_stdout &) = delete;
    quiet_stdout &operator=(const quiet_stdout &) = delete;

private:
    int saved_ = ::dup(STDOUT_FILENO);
};

// The request "show users" as the shell makes it, for the module that
// serves it (cli). A show command whose own work is small, so that the
// figure is the round trip's: "show vsan permitted" spends some 15 µs in
// the library's listing of 4096 permitted VSANs alone.
std::vector<unsigned char> show_request()
{
    const auto &t = tree();
    const auto child = [&](std::uint16_t parent, std::string_view token) {
        const array_tree_node &p = t.nodes[parent];
        for (unsigned i = 0; i < lumo_get_be16(p.num_children); ++i) {
            const std::uint16_t c = lumo_get_be16(p.children[i]);
            if (std::string_view(t.nodes[c].Token, ::strnlen(t.nodes[c].Token, 32)) == token)
                return c;
        }
        return std::uint16_t{0};
    };
    lumo::tools::wire::command_request q;
    q.tree = lumo::tools::wire::tree_fingerprint(t.nodes.data(), t.nodes.size_bytes());
    const std::uint16_t show = child(static_cast<std::uint16_t>(t.root), "show");
    q.path = {show, child(show, "users")};
    bmask all{};
    all.size = 512;
    std::memset(all.bytes, 0xFF, sizeof all.bytes);
    q.vsans = lumo::tools::wire::vsan_runs(all);
    q.folder.assign(1, '/'); // not = "/": GCC 12 at -O3 misreads that assignment (-Wrestrict)
    pinfo info{};
    std::strcpy(info.username, "bench");
    std::strcpy(info.ascii_cmd, "show users");
    std::strcpy(info.session_id, "1");
    std::strcpy(info.vty_id, "-");
    info.shell_type = 1;
    info.user_perms_mask = 0xFFFFFFFFu;
    std::vector<unsigned char> out;
    std::string why;
    lumo::tools::wire::encode_request(q, info, out, why);
    return out;
}

void BM_ShowCommandBesidePingPong(benchmark::State &state)
{
    lumo::test::temp_dir tmp("lumod-bench");
    const std::string dir = tmp / "run";
    auto module = std::make_unique<module_process>(dir, "cli");
    lumosh::module_link link(dir, 10000);
    const std::vector<unsigned char> request = show_request();
    lumo::tools::wire::command_reply reply;
    std::string why;
    if (!module->ok() || link.call("cli", request, reply, why) != 0 || reply.output.empty()) {
        state.SkipWithError("no module");
        return;
    }
    std::vector<unsigned char> reply_bytes;
    lumo::tools::wire::encode_reply(reply, reply_bytes);

    // The bare ping-pong: a child answers each message with as many bytes
    // as the module's reply.
    int pair[2];
    ::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair);
    std::fflush(nullptr);
    const pid_t echo = ::fork();
    if (echo == 0) {
        ::close(pair[0]);
        std::vector<char> in(HUX_RECORD_MAX), out(reply_bytes.size() + HUX_RECORD_HEADER, 'r');
        for (;;)
            if (::recv(pair[1], in.data(), in.size(), 0) <= 0 || ::send(pair[1], out.data(), out.size(), 0) < 0)
                ::_exit(0);
    }
    ::close(pair[1]);
    const std::vector<char> bare_request(request.size() + HUX_RECORD_HEADER, 'q');
    std::vector<char> bare_reply(HUX_RECORD_MAX);
    bool failed = false;
    lumo::bench::run_paired(
        state, {"ping_pong_us", "show_command_us"},
        [&] {
            if (::send(pair[0], bare_request.data(), bare_request.size(), 0) < 0 ||
                ::recv(pair[0], bare_reply.data(), bare_reply.size(), 0) < 0)
                failed = true;
        },
        [&] {
            if (link.call("cli", request, reply, why) != 0)
                failed = true;
        });
    state.counters["request_bytes"] = static_cast<double>(request.size());
    state.counters["reply_bytes"] = static_cast<double>(reply_bytes.size());
    if (failed)
        state.SkipWithError("a round trip failed");
    ::close(pair[0]);
    ::waitpid(echo, nullptr, 0);
}

// Configuration commands typed into one session in the VSAN database mode.
void run_config_commands(session &s, std::size_t count)
{
    static const char *const lines[] = {"vsan 10 name production", "vsan 11 name backup", "vsan 10 suspend",
                                        "no vsan 10 suspend"};
    for (std::size_t i = 0; i < count; ++i)
        s.sh->run_line(lines[i % 4]);
}

bool enter_vsan_database(session &s)
{
    return s.sh->run_line("configure terminal") == 0 && s.sh->run_line("vsan database") == 0 &&
           s.sh->run_line("vsan 10 name production") == 0;
}

void BM_ConfigCommandsOneSession(benchmark::State &state)
{
    lumo::test::temp_dir tmp("lumod-bench");
    const std::string dir = tmp / "run";
    module_process module(dir, "vsan");
    const quiet_stdout quiet;
    session s(dir);
    if (!module.ok() || !enter_vsan_database(s)) {
        state.SkipWithError("no session");
        return;
    }
    for (auto _ : state)
        run_config_commands(s, 1000);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 1000);
}

// Each session a process of its own, as shells are; the time from the start
// signal until the last one is done.
void BM_ConfigCommandsSixteenSessions(benchmark::State &state)
{
    constexpr int sessions = 16;
    constexpr std::size_t each = 20000;
    lumo::test::temp_dir tmp("lumod-bench");
    const std::string dir = tmp / "run";
    module_process module(dir, "vsan");
    if (!module.ok()) {
        state.SkipWithError("no module");
        return;
    }
    for (auto _ : state) {
        int go[2], done[2];
        ::pipe(go);
        ::pipe(done);
        std::vector<pid_t> pids;
        std::fflush(nullptr);
        for (int i = 0; i < sessions; ++i) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                const quiet_stdout quiet;
                session s(dir);
                const bool ready = enter_vsan_database(s);
                char b = ready ? 'r' : 'x';
                ::write(done[1], &b, 1);
                ::read(go[0], &b, 1);
                run_config_commands(s, each);
                ::write(done[1], "d", 1);
                ::_exit(0);
            }
            pids.push_back(pid);
        }
        bool all_ready = true;
        for (int i = 0; i < sessions; ++i) {
            char b = 0;
            ::read(done[0], &b, 1);
            all_ready = all_ready && b == 'r';
        }
        const auto start = std::chrono::steady_clock::now();
        const std::string signal(sessions, 'g');
        ::write(go[1], signal.data(), signal.size());
        for (int i = 0; i < sessions; ++i) {
            char b;
            ::read(done[0], &b, 1);
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        for (pid_t pid : pids)
            ::waitpid(pid, nullptr, 0);
        for (int fd : {go[0], go[1], done[0], done[1]})
            ::close(fd);
        if (!all_ready)
            state.SkipWithError("a session did not start");
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * sessions * static_cast<std::int64_t>(each));
}

long resident_kib(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

void BM_ModuleMemory(benchmark::State &state)
{
    constexpr std::size_t requests = 1000000, idle = 1000, threads = 8;
    rlimit lim{};
    ::getrlimit(RLIMIT_NOFILE, &lim);
    if (lim.rlim_cur < idle + 100) {
        lim.rlim_cur = std::min<rlim_t>(lim.rlim_max, idle + 200);
        ::setrlimit(RLIMIT_NOFILE, &lim);
    }
    lumo::test::temp_dir tmp("lumod-bench");
    const std::string dir = tmp / "run";
    for (auto _ : state) {
        module_process module(dir, "cli");
        const std::vector<unsigned char> request = show_request();
        const auto one = [&](int fd, hux_buffer &b) {
            return hux_call(fd, request.data(), request.size(), 10000, &b) == 0;
        };
        hux_buffer buffer{};
        const int first = hux_connect(dir.c_str(), "cli");
        if (!module.ok() || first < 0 || !one(first, buffer)) {
            state.SkipWithError("no module");
            return;
        }
        const long after_first = resident_kib(module.pid());
        std::vector<int> idle_fds;
        for (std::size_t i = 0; i < idle; ++i) {
            const int fd = hux_connect(dir.c_str(), "cli");
            if (fd < 0 || !one(fd, buffer))
                break;
            idle_fds.push_back(fd);
        }
        std::atomic<std::size_t> served{0};
        std::vector<std::thread> pool;
        for (std::size_t t = 0; t < threads; ++t)
            pool.emplace_back([&] {
                hux_buffer b{};
                const int fd = hux_connect(dir.c_str(), "cli");
                for (std::size_t i = 0; i < requests / threads && fd >= 0; ++i)
                    served += one(fd, b);
                hux_buffer_free(&b);
                ::close(fd);
            });
        for (std::thread &t : pool)
            t.join();
        const long after_all = resident_kib(module.pid());
        state.counters["rss_first_kib"] = static_cast<double>(after_first);
        state.counters["rss_after_kib"] = static_cast<double>(after_all);
        state.counters["rss_growth_kib"] = static_cast<double>(after_all - after_first);
        state.counters["served"] = static_cast<double>(served.load());
        state.counters["idle_connections"] = static_cast<double>(idle_fds.size());
        for (int fd : idle_fds)
            ::close(fd);
        ::close(first);
        hux_buffer_free(&buffer);
    }
}

} // namespace

BENCHMARK(BM_ShowCommandBesidePingPong)->UseRealTime();
BENCHMARK(BM_ConfigCommandsOneSession)->UseRealTime();
BENCHMARK(BM_ConfigCommandsSixteenSessions)->UseManualTime()->Iterations(3);
BENCHMARK(BM_ModuleMemory)->Iterations(1)->Unit(benchmark::kSecond);
