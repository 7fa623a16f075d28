// SPDX-License-Identifier: MIT
// The SIGINT handler and the state it leaves for the shell.
#include "input/interruption.hpp"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace lumosh {

namespace {

volatile sig_atomic_t interrupted = 0;
volatile sig_atomic_t wake_write_fd = -1;
int wake_read_fd = -1;
// While a question is asked: the descriptor that then takes descriptor 0's
// place, and whether it did.
volatile sig_atomic_t answer_fd = -1;
volatile sig_atomic_t answered = 0;
// While a reply is awaited: the connection to shut down.
volatile sig_atomic_t connection_fd = -1;

void on_interrupt(int)
{
    const int saved_errno = errno;
    interrupted = 1;
    if (wake_write_fd >= 0) {
        const char byte = 0;
        [[maybe_unused]] const ssize_t ignored = ::write(wake_write_fd, &byte, 1);
    }
    if (answer_fd >= 0 && !answered && ::dup2(answer_fd, STDIN_FILENO) == STDIN_FILENO)
        answered = 1;
    if (connection_fd >= 0)
        ::shutdown(connection_fd, SHUT_RDWR);
    errno = saved_errno;
}

void drain(int fd)
{
    char bytes[64];
    while (fd >= 0 && ::read(fd, bytes, sizeof bytes) > 0) {
    }
}

} // namespace

interrupt_catcher::interrupt_catcher()
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    wake_read_.reset(ends[0]);
    wake_write_.reset(ends[1]);
    struct sigaction sa {};
    sa.sa_handler = on_interrupt;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0; // no restart: a blocking read must see the interruption
    installed_ = ::sigaction(SIGINT, &sa, &saved_) == 0;
    if (installed_) {
        wake_read_fd = wake_read_.get();
        wake_write_fd = wake_write_.get();
    }
}

interrupt_catcher::~interrupt_catcher()
{
    if (!installed_)
        return;
    ::sigaction(SIGINT, &saved_, nullptr);
    wake_write_fd = -1;
    wake_read_fd = -1;
}

bool interrupt_requested() { return interrupted != 0; }

void clear_interrupt()
{
    interrupted = 0;
    drain(wake_read_fd);
}

int interrupt_wake_fd() { return wake_read_fd; }

interrupt_answers_default::interrupt_answers_default()
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return;
    lumo::unique_fd read_end(ends[0]), write_end(ends[1]);
    // One empty line, then the end: the question's default, asked no more.
    if (::write(write_end.get(), "\n", 1) != 1)
        return;
    write_end.reset();
    saved_stdin_.reset(::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3));
    if (!saved_stdin_)
        return;
    answer_ = std::move(read_end);
    answered = 0;
    answer_fd = answer_.get();
}

interrupt_answers_default::~interrupt_answers_default()
{
    answer_fd = -1;
    if (saved_stdin_ && answered)
        ::dup2(saved_stdin_.get(), STDIN_FILENO);
}

bool interrupt_answers_default::interrupted() const { return answered != 0; }

interrupt_ends_connection::interrupt_ends_connection(int fd)
{
    // A Ctrl-C that came before the wait began ends it too.
    connection_fd = fd;
    if (interrupted && fd >= 0)
        ::shutdown(fd, SHUT_RDWR);
}

interrupt_ends_connection::~interrupt_ends_connection() { connection_fd = -1; }

} // namespace lumosh
