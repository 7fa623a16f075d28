// SPDX-License-Identifier: MIT
// Collecting what a library call prints to standard output.
#pragma once

#include "common/file_mapping.hpp"

#include <functional>
#include <string>
#include <string_view>

namespace lumo::tools {

// What a capture collected, read where it lies: the anonymous file mapped
// read-only, so that a large output is neither copied nor given fresh
// memory; a copy only where the file cannot be mapped.
class captured_output {
public:
    std::string_view view() const noexcept
    {
        return mapping_.mapped() ? std::string_view(mapping_.data(), mapping_.size()) : copy_;
    }
    bool empty() const noexcept { return view().empty(); }

    // Takes in everything in the file `fd`; false with `error` set when it
    // cannot be read.
    bool take(int fd, std::string &error);

private:
    file_mapping mapping_;
    std::string copy_;
};

// Runs `print` with file descriptor 1 on an anonymous in-memory file and
// collects everything it wrote to standard output in `printed`; standard
// output is back where it was afterwards. False with `error` set when the
// output could not be redirected or read back.
bool capture_stdout(const std::function<void()> &print, captured_output &printed, std::string &error);

// The same, collected as a string of its own (terminated, for C calls).
bool capture_stdout(const std::function<void()> &print, std::string &printed, std::string &error);

} // namespace lumo::tools
