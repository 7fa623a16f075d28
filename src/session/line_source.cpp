// SPDX-License-Identifier: MIT
// Reading the prompt's input: a time limit for the whole call, and block
// reads that leave the bytes after the line in descriptor 0.
#include "session/line_source.hpp"

#include <fcntl.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace lumo::session {

namespace {

constexpr int input_fd = 0;

// The monotonic clock does not jump when the wall clock is set, so a limit keeps its length.
// Seconds are widened to 64 bits before the multiplication.
std::int64_t monotonic_ns()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

bool retry_later(int error)
{
    return error == EINTR || error == EAGAIN || error == EWOULDBLOCK;
}

} // namespace

// Zero or negative seconds mean no limit. end_ns_ is computed from limited_, so limited_ must be
// declared first in the class. The 64-bit product matters too: 3 seconds in nanoseconds already
// exceeds 32 signed bits.
time_limit::time_limit(std::int32_t seconds)
    : limited_(seconds > 0), end_ns_(limited_ ? monotonic_ns() + std::int64_t{seconds} * 1000000000 : 0)
{
}

bool time_limit::expired() const
{
    return limited_ && monotonic_ns() >= end_ns_;
}

// Returns a positive value when fd is readable, 0 when time is up and a negative one when select
// fails. The time left is worked out afresh on each pass, so signals cannot stretch the limit.
int time_limit::wait_readable(int fd) const
{
    for (;;) {
        timeval left{};
        if (limited_) {
            const std::int64_t ns = end_ns_ - monotonic_ns();
            // Input that keeps arriving must not keep the call alive.
            if (ns <= 0)
                return 0;
            // For example, 1500000000 ns becomes 1500000 us, which is split into 1 s and 500000
            // us.
            const std::int64_t us = ns / 1000;
            left.tv_sec = static_cast<time_t>(us / 1000000);
            left.tv_usec = static_cast<suseconds_t>(us % 1000000);
        }
        // select overwrites the set, and on Linux the timeout as well, so both are rebuilt for
        // each try.
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(fd, &readable);
        const int rc = select(fd + 1, &readable, nullptr, nullptr, limited_ ? &left : nullptr);
        if (rc >= 0 || errno != EINTR)
            return rc;
    }
}

// Chooses the way of reading by what descriptor 0 is, since bytes after the line must stay there
// for the next reader: a file can be wound back, a pipe or socket can be looked at without taking.
line_source::line_source()
{
    struct stat st{};
    if (fstat(input_fd, &st) != 0)
        return;
    if (S_ISREG(st.st_mode)) {
        kind_ = kind::block;
        seekable_ = lseek(input_fd, 0, SEEK_CUR) >= 0;
        if (!seekable_)
            kind_ = kind::one_byte;
    } else if (S_ISFIFO(st.st_mode)) {
        // tee copies only from pipe to pipe, so peeking needs a private pipe to receive the copy.
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) == 0) {
            peek_read_.reset(fds[0]);
            peek_write_.reset(fds[1]);
            kind_ = kind::pipe_peek;
        }
    } else if (S_ISSOCK(st.st_mode)) {
        kind_ = kind::socket_peek;
    } else if (S_ISCHR(st.st_mode)) {
        termios t{};
        if (tcgetattr(input_fd, &t) != 0)
            kind_ = kind::block; // a device that is not a terminal has no next reader to spare
        else if (t.c_lflag & ICANON)
            kind_ = kind::block; // the terminal hands out one line per read
    }
}

// Gives unused bytes back by moving the file offset: with begin_ at 10 and end_ at 4096 it goes
// back 4086 bytes.
line_source::~line_source()
{
    if (seekable_ && end_ > begin_)
        static_cast<void>(lseek(input_fd, -static_cast<off_t>(end_ - begin_), SEEK_CUR));
}

int line_source::wait(const time_limit &limit) const
{
    if (limit.expired())
        return 0;
    // Bytes already in the window may have left the descriptor, where select could no longer see
    // them.
    if (begin_ < end_)
        return 1;
    return limit.wait_readable(input_fd);
}

// tee duplicates the input without consuming it. The copy is then drained completely, so that the
// next peek starts with an empty private pipe.
long line_source::peek_pipe()
{
    const ssize_t n = tee(input_fd, peek_write_.get(), block_.size(), SPLICE_F_NONBLOCK);
    if (n < 0 && (errno == EINVAL || errno == ENOSYS)) {
        // No tee for this pipe: fall back on what is safe everywhere.
        kind_ = kind::one_byte;
        return take_in();
    }
    if (n <= 0)
        return n;
    std::size_t got = 0;
    while (got < static_cast<std::size_t>(n)) {
        const ssize_t r = read(peek_read_.get(), block_.data() + got, static_cast<std::size_t>(n) - got);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return -1; // the private pipe holds exactly what tee put in it
        got += static_cast<std::size_t>(r);
    }
    return n;
}

long line_source::take_in()
{
    switch (kind_) {
    case kind::block:
        return read(input_fd, block_.data(), block_.size());
    case kind::one_byte:
        return read(input_fd, block_.data(), 1);
    case kind::pipe_peek:
        return peek_pipe();
    // The peek leaves the bytes queued for consume, and an empty queue gives EAGAIN, which fill
    // answers by waiting.
    case kind::socket_peek: {
        const ssize_t n = recv(input_fd, block_.data(), block_.size(), MSG_PEEK | MSG_DONTWAIT);
        if (n < 0 && errno == ENOTSOCK) {
            kind_ = kind::one_byte;
            return take_in();
        }
        return n;
    }
    }
    return -1;
}

line_source::fill_result line_source::fill(const time_limit &limit)
{
    bool must_wait = false;
    for (;;) {
        if (limit.expired())
            return fill_result::time_up;
        if (begin_ < end_)
            return fill_result::data;
        // Without a limit the first read is tried directly; with one, select comes first so that a
        // blocking read cannot outlast it.
        if (must_wait || limit.limited()) {
            const int rc = limit.wait_readable(input_fd);
            if (rc == 0)
                return fill_result::time_up;
            if (rc < 0)
                return fill_result::failed;
        }
        const long n = take_in();
        if (n > 0) {
            begin_ = 0;
            end_ = static_cast<std::size_t>(n);
            return fill_result::data;
        }
        if (n == 0)
            return fill_result::end_of_input;
        if (!retry_later(errno))
            return fill_result::failed;
        // EINTR is retried at once, but an empty non-blocking descriptor needs a wait or this loop
        // would spin.
        must_wait = errno != EINTR;
    }
}

// n must not exceed the bytes in the window. In the peek modes the reads below overwrite block_,
// so whatever is needed from it must be copied out before the call.
bool line_source::consume(std::size_t n)
{
    if (kind_ != kind::pipe_peek && kind_ != kind::socket_peek) {
        begin_ += n;
        return true;
    }
    // The window was only looked at: take exactly its first n bytes from the
    // input, and look afresh next time.
    begin_ = end_ = 0;
    std::size_t taken = 0;
    while (taken < n) {
        const ssize_t r = read(input_fd, block_.data(), n - taken);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        taken += static_cast<std::size_t>(r);
    }
    return true;
}

} // namespace lumo::session
