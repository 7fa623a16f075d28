// SPDX-License-Identifier: MIT
// Starting, restarting and stopping lumod's module processes.
#include "supervisor.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace lumod {

namespace {

int signal_pipe[2] = {-1, -1}; // lumod's: which signals came
int child_stop_write = -1;     // a child's: its SIGTERM

void note_signal(int sig)
{
    const int saved = errno;
    const unsigned char b = static_cast<unsigned char>(sig);
    [[maybe_unused]] const ssize_t n = ::write(signal_pipe[1], &b, 1);
    errno = saved;
}

void note_child_stop(int)
{
    const int saved = errno;
    const unsigned char b = 1;
    [[maybe_unused]] const ssize_t n = ::write(child_stop_write, &b, 1);
    errno = saved;
}

void handle(int sig, void (*fn)(int))
{
    struct sigaction sa {};
    sa.sa_handler = fn;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(sig, &sa, nullptr);
}

long long now_ms()
{
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void say(const char *format, ...) __attribute__((format(printf, 1, 2)));
void say(const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    std::fputs("lumod: ", stderr);
    std::vfprintf(stderr, format, ap);
    std::fputc('\n', stderr);
    va_end(ap);
}

std::string how_it_ended(int status)
{
    if (WIFEXITED(status))
        return "exited with status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return std::string("was ended by signal ") + std::to_string(WTERMSIG(status)) + " (" +
               ::strsignal(WTERMSIG(status)) + ")";
    return "ended";
}

[[noreturn]] void run_child(supervision &s, std::size_t index, pid_t parent)
{
    supervised_module &m = s.modules[index];
    handle(SIGTERM, SIG_DFL);
    handle(SIGINT, SIG_IGN); // a terminal's ^C reaches lumod, which ends its children in order
    handle(SIGCHLD, SIG_DFL);
    // A child that outlives lumod would serve a queue nobody supervises.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent)
        ::_exit(0);
    const std::string title = "lumod-" + m.name;
    ::prctl(PR_SET_NAME, title.c_str());
    ::close(signal_pipe[0]);
    ::close(signal_pipe[1]);
    if (s.ready_fd >= 0)
        ::close(s.ready_fd);
    for (std::size_t i = 0; i < s.modules.size(); ++i)
        if (i != index && s.modules[i].listener.fd >= 0)
            ::close(s.modules[i].listener.fd);
    int stop[2];
    if (::pipe2(stop, O_CLOEXEC | O_NONBLOCK) != 0)
        ::_exit(71);
    child_stop_write = stop[1];
    handle(SIGTERM, note_child_stop);
    const int status = s.serve(m, stop[0]);
    std::fflush(nullptr);
    ::_exit(status);
}

void start(supervision &s, std::size_t index)
{
    supervised_module &m = s.modules[index];
    std::fflush(nullptr);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0)
        run_child(s, index, parent);
    if (pid < 0) {
        say("module %s: cannot start: %s", m.name.c_str(), std::strerror(errno));
        m.backoff_ms = std::max(s.first_backoff_ms, std::min(m.backoff_ms * 2, s.longest_backoff_ms));
        m.start_after_ms = now_ms() + m.backoff_ms;
        return;
    }
    m.pid = pid;
    m.started_ms = now_ms();
    ++m.starts;
    say("module %s: %s %s (pid %ld)", m.name.c_str(), m.starts == 1 ? "serving" : "serving again",
        m.listener.path, static_cast<long>(pid));
}

void reap(supervision &s)
{
    int status = 0;
    pid_t pid;
    while ((pid = ::waitpid(-1, &status, WNOHANG)) > 0) {
        for (supervised_module &m : s.modules) {
            if (m.pid != pid)
                continue;
            m.pid = -1;
            const long long now = now_ms();
            if (now - m.started_ms >= s.stable_ms)
                m.backoff_ms = s.first_backoff_ms;
            else
                m.backoff_ms = std::max(s.first_backoff_ms, std::min(m.backoff_ms * 2, s.longest_backoff_ms));
            m.start_after_ms = now + m.backoff_ms;
            say("module %s (pid %ld) %s; it starts again on the next request, not before %u ms", m.name.c_str(),
                static_cast<long>(pid), how_it_ended(status).c_str(), m.backoff_ms);
        }
    }
}

// The queues to watch for a first connection (those without a child, past
// their back-off), and how long to wait for the next back-off to end.
int watched_queues(const supervision &s, std::vector<pollfd> &fds, std::vector<std::size_t> &which)
{
    const long long now = now_ms();
    long long soonest = -1;
    for (std::size_t i = 0; i < s.modules.size(); ++i) {
        const supervised_module &m = s.modules[i];
        if (m.pid > 0)
            continue;
        if (m.start_after_ms > now) {
            if (soonest < 0 || m.start_after_ms < soonest)
                soonest = m.start_after_ms;
            continue;
        }
        fds.push_back({m.listener.fd, POLLIN, 0});
        which.push_back(i);
    }
    return soonest < 0 ? -1 : static_cast<int>(soonest - now);
}

void stop_all(supervision &s)
{
    for (const supervised_module &m : s.modules)
        if (m.pid > 0)
            ::kill(m.pid, SIGTERM);
    const long long deadline = now_ms() + s.stop_grace_ms;
    bool killed = false;
    for (;;) {
        int status = 0;
        const pid_t pid = ::waitpid(-1, &status, WNOHANG);
        if (pid > 0) {
            for (supervised_module &m : s.modules)
                if (m.pid == pid)
                    m.pid = -1;
            continue;
        }
        if (pid < 0 && errno == EINTR)
            continue;
        if (std::none_of(s.modules.begin(), s.modules.end(), [](const supervised_module &m) { return m.pid > 0; }))
            break;
        if (!killed && now_ms() >= deadline) {
            for (const supervised_module &m : s.modules)
                if (m.pid > 0) {
                    say("module %s (pid %ld) did not stop; killing it", m.name.c_str(), static_cast<long>(m.pid));
                    ::kill(m.pid, SIGKILL);
                }
            killed = true;
        }
        ::usleep(5000);
    }
    for (supervised_module &m : s.modules)
        hux_unlisten(&m.listener);
}

} // namespace

int supervise(supervision &s)
{
    if (::pipe2(signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        say("cannot make a pipe: %s", std::strerror(errno));
        return 1;
    }
    handle(SIGTERM, note_signal);
    handle(SIGINT, note_signal);
    handle(SIGCHLD, note_signal);
    handle(SIGHUP, SIG_IGN);
    handle(SIGPIPE, SIG_IGN);
    if (s.ready_fd >= 0) {
        [[maybe_unused]] const ssize_t n = ::write(s.ready_fd, "ready\n", 6);
        ::close(s.ready_fd);
        s.ready_fd = -1;
    }
    bool stopping = false;
    std::vector<pollfd> fds;
    std::vector<std::size_t> which;
    while (!stopping) {
        fds.assign(1, pollfd{signal_pipe[0], POLLIN, 0});
        which.assign(1, 0);
        const int timeout = watched_queues(s, fds, which);
        const int n = ::poll(fds.data(), fds.size(), timeout);
        if (n < 0 && errno != EINTR)
            break;
        unsigned char sigs[64];
        ssize_t got;
        while ((got = ::read(signal_pipe[0], sigs, sizeof sigs)) > 0)
            for (ssize_t i = 0; i < got; ++i)
                stopping = stopping || sigs[i] == SIGTERM || sigs[i] == SIGINT;
        reap(s);
        if (stopping || n <= 0)
            continue;
        // A shell waits on a queue whose module has no process: start it.
        for (std::size_t k = 1; k < fds.size(); ++k)
            if ((fds[k].revents & POLLIN) && s.modules[which[k]].pid <= 0)
                start(s, which[k]);
    }
    say("stopping %zu modules", s.modules.size());
    stop_all(s);
    ::close(signal_pipe[0]);
    ::close(signal_pipe[1]);
    return 0;
}

} // namespace lumod
