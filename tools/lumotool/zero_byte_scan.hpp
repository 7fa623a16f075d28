// SPDX-License-Identifier: MIT
// Looking for zero bytes in the two texts of a diff while they are compared.
//
// The scan reads every page of both texts: for large configurations, done
// before the comparison, it held the comparison back by a tenth or more of
// its time. On a thread of its own it costs the comparison nothing, and its
// reads of the mapped files mostly run ahead of the comparison's, which then
// finds the pages mapped. The library reads a text up to its first zero
// byte, so a text holding one is only cut short for it; its difference is
// then discarded before anything is printed.
#pragma once

#include <array>
#include <string_view>
#include <thread>

namespace lumotool {

class zero_byte_scan {
public:
    // Starts the scan; when no thread can be had, scans at once instead.
    explicit zero_byte_scan(std::array<std::string_view, 2> texts) noexcept;
    zero_byte_scan(const zero_byte_scan &) = delete;
    zero_byte_scan &operator=(const zero_byte_scan &) = delete;

    // Waits for the scan: the index of the first text holding a zero byte,
    // or -1 when neither does.
    int first_holding_zero();

private:
    void scan() noexcept;

    std::array<std::string_view, 2> texts_;
    int found_ = -1;
    std::jthread worker_; // last, so that it starts with the rest in place
};

} // namespace lumotool
