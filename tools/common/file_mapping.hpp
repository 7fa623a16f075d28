// SPDX-License-Identifier: MIT
// The one owner of a private mapping of a file for the tools: move-only,
// unmapped on destruction, never throws.
#pragma once

#include <cstddef>
#include <sys/mman.h>
#include <utility>

namespace lumo::tools {

class file_mapping {
public:
    file_mapping() noexcept = default;
    // The first `length` bytes of `fd`, mapped privately with `protection`
    // (PROT_READ, with PROT_WRITE for a copy of one's own); nothing is held
    // when the system refuses.
    file_mapping(int fd, std::size_t length, int protection) noexcept
    {
        void *p = ::mmap(nullptr, length, protection, MAP_PRIVATE, fd, 0);
        if (p != MAP_FAILED) {
            start_ = static_cast<char *>(p);
            length_ = length;
        }
    }
    file_mapping(const file_mapping &) = delete;
    file_mapping &operator=(const file_mapping &) = delete;
    file_mapping(file_mapping &&other) noexcept
        : start_(std::exchange(other.start_, nullptr)), length_(std::exchange(other.length_, 0))
    {
    }
    file_mapping &operator=(file_mapping &&other) noexcept
    {
        file_mapping gone(std::move(*this));
        start_ = std::exchange(other.start_, nullptr);
        length_ = std::exchange(other.length_, 0);
        return *this;
    }
    ~file_mapping()
    {
        if (start_)
            ::munmap(start_, length_);
    }

    bool mapped() const noexcept { return start_ != nullptr; }
    char *data() const noexcept { return start_; }
    std::size_t size() const noexcept { return length_; }

private:
    char *start_ = nullptr;
    std::size_t length_ = 0;
};

} // namespace lumo::tools
