// SPDX-License-Identifier: MIT
// The zero-byte search of lumotool diff, on a thread beside the comparison.
#include "zero_byte_scan.hpp"

#include <cstring>

namespace lumotool {

zero_byte_scan::zero_byte_scan(std::array<std::string_view, 2> texts) noexcept : texts_(texts)
{
    try {
        worker_ = std::jthread([this] { scan(); });
    } catch (...) {
        scan();
    }
}

void zero_byte_scan::scan() noexcept
{
    for (std::size_t i = 0; i < texts_.size(); ++i)
        if (std::memchr(texts_[i].data(), '\0', texts_[i].size())) {
            found_ = static_cast<int>(i);
            return;
        }
}

int zero_byte_scan::first_holding_zero()
{
    if (worker_.joinable())
        worker_.join();
    return found_;
}

} // namespace lumotool
