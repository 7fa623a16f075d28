// SPDX-License-Identifier: MIT
// The bare SOCK_SEQPACKET peers that the transport's figures are set beside:
// a child that answers each message with a reply of a fixed size, either on
// one socket with blocking calls or on many sockets from one epoll loop (as
// one module serves many shells), and the work of many sessions, each a
// process of its own, timed from one start signal until the last is done.
#pragma once

#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstddef>
#include <functional>
#include <span>
#include <vector>

namespace lumo::bench {

// The largest message the echoes take in; a transport record is no larger.
inline constexpr std::size_t echo_receive_max = 65536;

// A child that answers each message of `fd` with `reply_size` bytes, until
// `other` (the parent's end, closed in the child) is closed.
inline pid_t start_echo(int fd, int other, std::size_t reply_size)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(other);
        std::vector<char> in(echo_receive_max), out(reply_size, 'r');
        for (;;) {
            const ssize_t n = ::recv(fd, in.data(), in.size(), 0);
            if (n <= 0 || ::send(fd, out.data(), out.size(), MSG_NOSIGNAL) < 0)
                ::_exit(0);
        }
    }
    return pid;
}

// A child that answers every message on any of `fds` with `reply_size`
// bytes from one epoll loop; it ends when the last of them is closed at the
// other end. `others` (the parent's ends) are closed in the child; the
// parent closes `fds` after the call.
inline pid_t start_echo_loop(std::span<const int> fds, std::span<const int> others, std::size_t reply_size)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        for (int fd : others)
            ::close(fd);
        const int ep = ::epoll_create1(0);
        for (int fd : fds) {
            epoll_event ev{};
            ev.events = EPOLLIN;
            ev.data.fd = fd;
            ::epoll_ctl(ep, EPOLL_CTL_ADD, fd, &ev);
        }
        std::vector<char> in(echo_receive_max), out(reply_size, 'r');
        std::size_t open = fds.size();
        epoll_event events[64];
        while (open > 0) {
            const int n = ::epoll_wait(ep, events, 64, -1);
            for (int i = 0; i < n; ++i) {
                const int fd = events[i].data.fd;
                const ssize_t got = ::recv(fd, in.data(), in.size(), MSG_DONTWAIT);
                if (got > 0 && ::send(fd, out.data(), out.size(), MSG_NOSIGNAL) >= 0)
                    continue;
                if (got < 0 && errno == EAGAIN)
                    continue;
                ::close(fd);
                --open;
            }
        }
        ::_exit(0);
    }
    return pid;
}

// Runs `body(i, start)` in `count` processes of their own, i from 0; each
// calls `start(ready)` once it is set up, which returns when every process
// is and the clock runs. The seconds from that moment until the last body
// returned, or -1 when one was not ready.
inline double time_processes(int count, const std::function<void(int, const std::function<void(bool)> &)> &body)
{
    int go[2], done[2];
    if (::pipe(go) != 0)
        return -1;
    if (::pipe(done) != 0) {
        ::close(go[0]);
        ::close(go[1]);
        return -1;
    }
    std::vector<pid_t> pids;
    std::fflush(nullptr);
    for (int i = 0; i < count; ++i) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            body(i, [&](bool ready) {
                char b = ready ? 'r' : 'x';
                if (::write(done[1], &b, 1) != 1 || ::read(go[0], &b, 1) != 1)
                    ::_exit(1);
            });
            ::_exit(::write(done[1], "d", 1) == 1 ? 0 : 1);
        }
        if (pid > 0)
            pids.push_back(pid);
    }
    bool all_ready = pids.size() == static_cast<std::size_t>(count);
    for (std::size_t i = 0; i < pids.size(); ++i) {
        char b = 0;
        all_ready = ::read(done[0], &b, 1) == 1 && b == 'r' && all_ready;
    }
    const auto start = std::chrono::steady_clock::now();
    const std::vector<char> signal(pids.size(), 'g');
    all_ready = ::write(go[1], signal.data(), signal.size()) == static_cast<ssize_t>(signal.size()) && all_ready;
    for (std::size_t i = 0; i < pids.size(); ++i) {
        char b;
        all_ready = ::read(done[0], &b, 1) == 1 && all_ready;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (pid_t pid : pids)
        ::waitpid(pid, nullptr, 0);
    for (int fd : {go[0], go[1], done[0], done[1]})
        ::close(fd);
    return all_ready ? seconds : -1;
}

} // namespace lumo::bench
