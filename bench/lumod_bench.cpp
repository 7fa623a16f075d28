// SPDX-License-Identifier: MIT
// The serving modules under load, on the example tree, each module a process
// of its own as lumod runs it:
//   - a show command's round trip through one module (the shell's request
//     encoded, sent, served, its reply decoded), side by side with a bare
//     SOCK_SEQPACKET ping-pong of the same sizes; target: at most 3 times it;
//   - configuration commands typed into one session (the shell matching
//     each line, the module serving it): target at least 50,000 a second;
//     and from 16 sessions at once, each a process: at least 4 times that.
//     Beside them, bare ping-pongs of the same sizes, from one session and
//     from 16 to one loop that answers them all: what the machine's
//     wake-ups allow any one serving process, whatever its work;
//   - the resident size of a module after its first request, and after
//     1,000,000 requests with 1,000 idle connections open: target a few
//     MiB more at most.
#include "bench_run.hpp"
#include "echo_peer.hpp"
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
        lumo::bench::fail(state, "no module");
        return;
    }
    std::vector<unsigned char> reply_bytes;
    lumo::tools::wire::encode_reply(reply, reply_bytes);

    // The bare ping-pong: a child answers each message with as many bytes
    // as the module's reply.
    int pair[2];
    ::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair);
    const pid_t echo = lumo::bench::start_echo(pair[1], pair[0], reply_bytes.size() + HUX_RECORD_HEADER);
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
        lumo::bench::fail(state, "a round trip failed");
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

// The sizes of a configuration command's request ("vsan 10 name
// production") and of its reply (served, nothing printed), records' headers
// included: those of the bare exchanges beside the commands.
struct exchange_sizes {
    std::size_t request, reply;
};

exchange_sizes config_exchange_sizes()
{
    const std::vector<unsigned char> show = show_request();
    std::vector<unsigned char> reply;
    lumo::tools::wire::encode_reply(lumo::tools::wire::command_reply{}, reply);
    return {show.size() + HUX_RECORD_HEADER, reply.size() + HUX_RECORD_HEADER};
}

// One bare exchange of those sizes on `fd`.
bool ping_pong(int fd, const std::vector<char> &request, std::vector<char> &reply)
{
    return ::send(fd, request.data(), request.size(), 0) >= 0 && ::recv(fd, reply.data(), reply.size(), 0) >= 0;
}

// Configuration commands from one session, beside a bare ping-pong of the
// same sizes: on a machine whose wake-ups are slow (a virtual machine's
// are), the ping-pong's rate is the ceiling of any one session's.
void BM_ConfigCommandsOneSession(benchmark::State &state)
{
    lumo::test::temp_dir tmp("lumod-bench");
    const std::string dir = tmp / "run";
    int pair[2];
    ::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair);
    const exchange_sizes sizes = config_exchange_sizes();
    const pid_t echo = lumo::bench::start_echo(pair[1], pair[0], sizes.reply);
    ::close(pair[1]);
    auto module = std::make_unique<module_process>(dir, "vsan");
    const quiet_stdout quiet;
    session s(dir);
    if (module->ok() && enter_vsan_database(s)) {
        const std::vector<char> request(sizes.request, 'q');
        std::vector<char> reply(lumo::bench::echo_receive_max);
        bool failed = false;
        lumo::bench::run_paired(
            state, {"ping_pong_us", "config_command_us"},
            [&] { failed = !ping_pong(pair[0], request, reply) || failed; }, [&] { run_config_commands(s, 1); });
        state.counters["commands_per_second"] = 1e6 / state.counters["config_command_us"];
        state.counters["ping_pongs_per_second"] = 1e6 / state.counters["ping_pong_us"];
        if (failed)
            lumo::bench::fail(state, "a ping-pong failed");
    } else {
        lumo::bench::fail(state, "no session");
    }
    module.reset();
    ::close(pair[0]);
    ::waitpid(echo, nullptr, 0);
}

// Sessions, each a process of its own as shells are, typing `each`
// configuration commands to one vsan module; and as many bare ping-pongs of
// the same sizes to one child that answers them all from one epoll loop,
// the ceiling of one serving process on this machine. Both with 1 and with
// 16 sessions, turn about, so that the ratios meet the same load. Seconds
// of each of the four, or -1.
struct session_seconds {
    double one = 0, sixteen = 0, bare_one = 0, bare_sixteen = 0;
};

double module_sessions(const std::string &dir, int sessions, std::size_t each)
{
    return lumo::bench::time_processes(sessions, [&](int, const std::function<void(bool)> &start) {
        const quiet_stdout quiet;
        session s(dir);
        start(enter_vsan_database(s));
        run_config_commands(s, each);
    });
}

double bare_sessions(int sessions, std::size_t each)
{
    const exchange_sizes sizes = config_exchange_sizes();
    std::vector<int> ours, theirs;
    for (int i = 0; i < sessions; ++i) {
        int pair[2];
        if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0)
            break;
        ours.push_back(pair[0]);
        theirs.push_back(pair[1]);
    }
    double seconds = -1;
    if (ours.size() == static_cast<std::size_t>(sessions)) {
        std::fflush(nullptr);
        const pid_t loop = lumo::bench::start_echo_loop(theirs, ours, sizes.reply);
        for (int fd : theirs)
            ::close(fd);
        theirs.clear();
        seconds = lumo::bench::time_processes(sessions, [&](int i, const std::function<void(bool)> &start) {
            for (int j = 0; j < sessions; ++j)
                if (j != i)
                    ::close(ours[static_cast<std::size_t>(j)]);
            const std::vector<char> request(sizes.request, 'q');
            std::vector<char> reply(lumo::bench::echo_receive_max);
            start(true);
            for (std::size_t k = 0; k < each; ++k)
                if (!ping_pong(ours[static_cast<std::size_t>(i)], request, reply))
                    ::_exit(1);
        });
        for (int fd : ours)
            ::close(fd);
        ours.clear();
        ::waitpid(loop, nullptr, 0);
    }
    for (int fd : ours)
        ::close(fd);
    for (int fd : theirs)
        ::close(fd);
    return seconds;
}

void BM_ConfigCommandsSixteenSessions(benchmark::State &state)
{
    constexpr int sessions = 16;
    constexpr std::size_t each = 10000, alone = 2 * each;
    lumo::test::temp_dir tmp("lumod-bench");
    const std::string dir = tmp / "run";
    module_process module(dir, "vsan");
    if (!module.ok()) {
        lumo::bench::fail(state, "no module");
        return;
    }
    session_seconds total;
    for (auto _ : state) {
        const session_seconds turn{module_sessions(dir, 1, alone), module_sessions(dir, sessions, each),
                                   bare_sessions(1, alone), bare_sessions(sessions, each)};
        if (turn.one < 0 || turn.sixteen < 0 || turn.bare_one < 0 || turn.bare_sixteen < 0) {
            lumo::bench::fail(state, "a session did not start");
            return;
        }
        state.SetIterationTime(turn.sixteen);
        total.one += turn.one;
        total.sixteen += turn.sixteen;
        total.bare_one += turn.bare_one;
        total.bare_sixteen += turn.bare_sixteen;
    }
    const auto per_second = [&](double seconds, std::size_t commands) {
        return static_cast<double>(state.iterations() * commands) / seconds;
    };
    const double one = per_second(total.one, alone), sixteen = per_second(total.sixteen, sessions * each);
    const double bare_one = per_second(total.bare_one, alone),
                 bare_sixteen = per_second(total.bare_sixteen, sessions * each);
    state.counters["one_session_per_second"] = one;
    state.counters["sixteen_sessions_per_second"] = sixteen;
    state.counters["ratio"] = sixteen / one;
    state.counters["bare_one_per_second"] = bare_one;
    state.counters["bare_sixteen_per_second"] = bare_sixteen;
    state.counters["bare_ratio"] = bare_sixteen / bare_one;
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
    constexpr std::size_t idle = 1000, threads = 8;
    const std::size_t requests = lumo::bench::smoke_scaled(1000000);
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
            lumo::bench::fail(state, "no module");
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
BENCHMARK(BM_ConfigCommandsSixteenSessions)->UseManualTime()->Apply(lumo::bench::iterations<3>);
BENCHMARK(BM_ModuleMemory)->Iterations(1)->Unit(benchmark::kSecond);
