// Collecting what a library call prints to standard output.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace lumotool {

// What a capture collected, read where it lies: the anonymous file mapped
// read-only, so that a large output is neither copied nor given fresh
// memory; a copy only where the file cannot be mapped.
class captured_output {
public:
    captured_output() noexcept = default;
    ~captured_output();
    captured_output(const captured_output &) = delete;
    captured_output &operator=(const captured_output &) = delete;

    std::string_view view() const noexcept { return mapped_ ? std::string_view(mapped_, size_) : copy_; }
    bool empty() const noexcept { return view().empty(); }

    // Takes in everything in the file `fd`; false with `error` set when it
    // cannot be read.
    bool take(int fd, std::string &error);

private:
    void release() noexcept;

    const char *mapped_ = nullptr;
    std::size_t size_ = 0;
    std::string copy_;
};

// Runs `print` with file descriptor 1 on an anonymous in-memory file and
// collects everything it wrote to standard output in `printed`; standard
// output is back where it was afterwards. False with `error` set when the
// output could not be redirected or read back.
bool capture_stdout(const std::function<void()> &print, captured_output &printed, std::string &error);

// The same, collected as a string of its own (terminated, for C calls).
bool capture_stdout(const std::function<void()> &print, std::string &printed, std::string &error);

} // namespace lumotool
