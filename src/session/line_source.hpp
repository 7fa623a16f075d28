// SPDX-License-Identifier: MIT
// Standard input for the prompt, read in blocks without taking bytes that
// belong after the line being read, under one time limit for the whole call.
//
// A block read may not take bytes past the line's newline: what follows is the
// next line, which the shell (or a later prompt) reads from descriptor 0 after
// this call. So each kind of input is read the way that leaves those bytes
// where they are: a pipe is looked at with tee(2) and only the bytes up to
// the newline are then taken; a socket likewise with MSG_PEEK; a regular file
// is read in blocks and the position set back past what was not used; a
// terminal in canonical mode hands out at most one line per read anyway; a
// terminal in raw mode is read one byte at a time, the only safe way there.
#pragma once

#include "support/unique_fd.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace lumo::session {

// One limit for the whole call, fixed when the call starts.
class time_limit {
public:
    explicit time_limit(std::int32_t seconds);

    bool limited() const { return limited_; }
    bool expired() const;
    // Waits until descriptor `fd` is readable or the time that is left is
    // over; returns select's result (1 readable, 0 time up, -1 failed). Once
    // the time is over it answers 0 without looking, however much input is
    // waiting. A signal does not end the wait early.
    int wait_readable(int fd) const;

private:
    bool limited_;
    std::int64_t end_ns_;
};

class line_source {
public:
    enum class fill_result { data, end_of_input, time_up, failed };

    line_source();
    // Gives a regular file back the bytes read but not used.
    ~line_source();
    line_source(const line_source &) = delete;
    line_source &operator=(const line_source &) = delete;

    // As time_limit::wait_readable, but answers 1 at once while bytes are
    // already at hand, and 0 once the time is over.
    int wait(const time_limit &limit) const;
    // Makes bytes available in window(), waiting as the limit allows.
    fill_result fill(const time_limit &limit);
    std::string_view window() const { return {block_.data() + begin_, end_ - begin_}; }
    // Marks the first `n` bytes of the window as used; false when input
    // failed while taking them.
    bool consume(std::size_t n);

private:
    enum class kind { block, one_byte, pipe_peek, socket_peek };

    // Reads or peeks at the next block; read's result.
    long take_in();
    long peek_pipe();

    kind kind_ = kind::one_byte;
    bool seekable_ = false;
    unique_fd peek_read_, peek_write_; // private pipe the input is copied into by tee
    std::array<char, 4096> block_{};
    std::size_t begin_ = 0, end_ = 0;
};

} // namespace lumo::session
