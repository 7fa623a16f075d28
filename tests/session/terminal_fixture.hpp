// SPDX-License-Identifier: MIT
// Pseudo-terminals and child processes for the session tests.
#ifndef LUMO_TESTS_SESSION_TERMINAL_FIXTURE_HPP
#define LUMO_TESTS_SESSION_TERMINAL_FIXTURE_HPP

#include <cerrno>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace lumo::test {

// A pseudo-terminal pair: the library writes to the slave side (by name),
// the test reads what arrived from the master side. The slave is raw so the
// bytes arrive as they were written.
class pseudo_terminal {
public:
    pseudo_terminal()
    {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
            return;
        char name[128];
        if (ptsname_r(master_, name, sizeof name) != 0)
            return;
        slave_name_ = name;
        // openat: the session tests stand in for open itself.
        slave_ = ::openat(AT_FDCWD, name, O_RDWR | O_NOCTTY);
        if (slave_ < 0)
            return;
        termios t{};
        if (tcgetattr(slave_, &t) == 0) {
            cfmakeraw(&t);
            tcsetattr(slave_, TCSANOW, &t);
        }
    }
    ~pseudo_terminal()
    {
        if (slave_ >= 0)
            ::close(slave_);
        if (master_ >= 0)
            ::close(master_);
    }
    pseudo_terminal(const pseudo_terminal &) = delete;
    pseudo_terminal &operator=(const pseudo_terminal &) = delete;

    bool ok() const { return master_ >= 0 && slave_ >= 0; }
    // Closes the master side: every open descriptor of the slave is hung up
    // (still the same file, but no terminal any more: isatty fails on it).
    void hang_up()
    {
        if (master_ >= 0)
            ::close(master_);
        master_ = -1;
    }
    int slave_fd() const { return slave_; }
    int master_fd() const { return master_; }
    const std::string &slave_name() const { return slave_name_; }

    // Everything that arrives until the line has been quiet for quiet_ms.
    std::string received(int quiet_ms = 200) const
    {
        std::string out;
        for (;;) {
            pollfd p{master_, POLLIN, 0};
            const int n = poll(&p, 1, quiet_ms);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0 || !(p.revents & POLLIN))
                return out;
            char buf[4096];
            const ssize_t got = ::read(master_, buf, sizeof buf);
            if (got <= 0)
                return out;
            out.append(buf, static_cast<size_t>(got));
        }
    }

private:
    int master_ = -1;
    int slave_ = -1;
    std::string slave_name_;
};

// Runs `body` in a child process and returns its wait status; a child still
// running after `seconds` is ended by SIGALRM.
template <typename F>
int in_child(F &&body, unsigned seconds = 5)
{
    const pid_t pid = fork();
    if (pid == 0) {
        alarm(seconds);
        _exit(body());
    }
    if (pid < 0)
        return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return status;
}

} // namespace lumo::test

#endif
