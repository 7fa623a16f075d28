// SPDX-License-Identifier: MIT
// One request and its reply through the message transport (hux_call to a
// module's hux_serve loop), timed side by side with a bare SOCK_SEQPACKET
// ping-pong of the same sizes between the same two processes' kind: a
// blocking send and receive against a child that echoes with blocking calls.
// The ratio is what the transport's records, time limits and one-loop
// server cost over the socket itself.
#include "bench_run.hpp"
#include "echo_peer.hpp"
#include "paired_timing.hpp"

#include "hux.h"
#include "support/temp_dir.hpp"

#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::size_t reply_size_of(const unsigned char *request, std::size_t size)
{
    return size >= 4 ? static_cast<std::size_t>(request[0]) << 24 | static_cast<std::size_t>(request[1]) << 16 |
                           static_cast<std::size_t>(request[2]) << 8 | request[3]
                     : 0;
}

int sized_reply(void *, const hux_peer *, const unsigned char *request, size_t size, hux_buffer *reply)
{
    static const std::string filler(HUX_MESSAGE_MAX, 'r');
    return hux_buffer_append(reply, filler.data(), reply_size_of(request, size));
}

// A module serving the sized replies in a child; ended by its pid.
class sized_module {
public:
    explicit sized_module(const std::string &dir)
    {
        char why[256];
        if (hux_listen(dir.c_str(), "bench", &listener_, why, sizeof why) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            uid_t me = ::geteuid();
            hux_serve_options o{};
            o.allowed_uids = &me;
            o.allowed_count = 1;
            o.stop_fd = -1;
            ::_exit(hux_serve(listener_.fd, &o, sized_reply, nullptr) == 0 ? 0 : 1);
        }
    }
    ~sized_module()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        hux_unlisten(&listener_);
    }
    bool ok() const { return pid_ > 0; }

private:
    hux_listener listener_{-1, 0, 0, {}};
    pid_t pid_ = -1;
};

void BM_TransportBesidePingPong(benchmark::State &state)
{
    const auto request_size = static_cast<std::size_t>(state.range(0));
    const auto reply_size = static_cast<std::size_t>(state.range(1));

    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) {
        lumo::bench::fail(state, "socketpair");
        return;
    }
    const pid_t echo = lumo::bench::start_echo(pair[1], pair[0], reply_size);
    ::close(pair[1]);

    lumo::test::temp_dir tmp("hux-bench");
    const std::string dir = tmp / "run";
    // The module's child holds a copy of the ping-pong socket: it goes
    // first, or the echo child never sees the end.
    auto module = std::make_unique<sized_module>(dir);
    const int fd = hux_connect(dir.c_str(), "bench");
    if (!module->ok() || fd < 0) {
        module.reset();
        lumo::bench::fail(state, "no module");
        ::close(pair[0]);
        ::waitpid(echo, nullptr, 0);
        return;
    }

    std::string request(request_size, 'q');
    for (int i = 0; i < 4 && static_cast<std::size_t>(i) < request.size(); ++i)
        request[static_cast<std::size_t>(i)] = static_cast<char>(reply_size >> (24 - 8 * i));
    std::vector<char> bare_reply(HUX_RECORD_MAX);
    hux_buffer reply{};
    bool failed = false;
    lumo::bench::run_paired(
        state, {"ping_pong_us", "transport_us"},
        [&] {
            if (::send(pair[0], request.data(), request.size(), 0) < 0 ||
                ::recv(pair[0], bare_reply.data(), bare_reply.size(), 0) < 0)
                failed = true;
        },
        [&] {
            if (hux_call(fd, request.data(), request.size(), 10000, &reply) != 0 || reply.size != reply_size)
                failed = true;
        });
    if (failed)
        lumo::bench::fail(state, "a round trip failed");
    hux_buffer_free(&reply);
    ::close(fd);
    module.reset();
    ::close(pair[0]);
    ::waitpid(echo, nullptr, 0);
}

} // namespace

// Request and reply sizes: a show command and a short answer, a long
// answer, and the largest that one record of the transport carries.
BENCHMARK(BM_TransportBesidePingPong)->Args({700, 64})->Args({700, 4096})->Args({700, 65000})->UseRealTime();
