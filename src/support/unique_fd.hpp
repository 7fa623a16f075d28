// SPDX-License-Identifier: MIT
// The one owner of a POSIX file descriptor for the library and its tools:
// move-only, closes on destruction, never throws.
#pragma once

#include <unistd.h>
#include <utility>

namespace lumo {

class unique_fd {
public:
    unique_fd() noexcept = default;
    explicit unique_fd(int fd) noexcept : fd_(fd) {}
    unique_fd(const unique_fd &) = delete;
    unique_fd &operator=(const unique_fd &) = delete;
    unique_fd(unique_fd &&other) noexcept : fd_(other.release()) {}
    unique_fd &operator=(unique_fd &&other) noexcept
    {
        reset(other.release());
        return *this;
    }
    ~unique_fd() { reset(); }

    int get() const noexcept { return fd_; }
    bool valid() const noexcept { return fd_ >= 0; }
    explicit operator bool() const noexcept { return valid(); }

    // Gives up ownership; the caller closes what it gets.
    int release() noexcept { return std::exchange(fd_, -1); }

    // Closes what is held (if anything) and holds `fd` instead.
    void reset(int fd = -1) noexcept
    {
        int old = std::exchange(fd_, fd);
        if (old >= 0)
            ::close(old);
    }

    // Closes now and reports close's own result, for writers that must know
    // their data reached the file: 0, or -1 with errno set.
    int close() noexcept
    {
        int old = release();
        return old >= 0 ? ::close(old) : 0;
    }

private:
    int fd_ = -1;
};

} // namespace lumo
