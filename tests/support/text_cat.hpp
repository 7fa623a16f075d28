// SPDX-License-Identifier: MIT
// Joins texts into one string by appending each in turn.
//
// Written in place of `"text" + std::string(...)`: that operator inserts the
// literal in front of the temporary, and GCC 12 at -O3 misreads the inlined
// insert as an overlapping copy (-Wrestrict), which fails a Release build.
#pragma once

#include <string>
#include <string_view>

namespace lumo::test {

template <class... Parts>
std::string cat(const Parts &...parts)
{
    std::string out;
    out.reserve((std::string_view(parts).size() + ... + 0));
    (out.append(std::string_view(parts)), ...);
    return out;
}

} // namespace lumo::test
