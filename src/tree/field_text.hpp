// SPDX-License-Identifier: MIT
// Terminated views of the fixed-size text fields of image records. An image
// comes from a file, so a field may lack its terminator; reading through these
// copies never goes past the field, and a well-formed field reads unchanged.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>

namespace lumo::tree {

template <std::size_t N>
struct field_text {
    std::array<char, N + 1> buf{};

    explicit field_text(const char (&field)[N]) { std::memcpy(buf.data(), field, N); }
    const char *c_str() const { return buf.data(); }
};

} // namespace lumo::tree
