// SPDX-License-Identifier: MIT
// Runs the exported configuration diff and collects what it prints or
// stores, for comparison with expected texts.
#pragma once

#include "support/fd_capture.hpp"

#include <lumoboot.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace lumo::test {

// What lumo_diff prints to standard output.
inline std::string diff_printed(const char *old_text, const char *new_text)
{
    return printed([&] { lumo_diff(old_text, new_text); });
}

// Room store_lumo_diff may use for the two texts: 99 bytes a line, plus one.
inline std::size_t diff_room(const char *old_text, const char *new_text)
{
    std::size_t lines = 0;
    for (const char *t : {old_text, new_text})
        for (const char *p = t ? t : ""; (p = std::strchr(p, '\n')); ++p)
            ++lines;
    return lines * 99 + 1;
}

// What store_lumo_diff writes, up to its last terminator. The buffer starts
// filled with a guard byte; a test failure is recorded when the call writes
// past that terminator, or writes anything at all (even a terminator) when
// it has nothing to store.
inline std::string diff_stored(const char *old_text, const char *new_text)
{
    constexpr char guard = '\x7f';
    std::string buf(diff_room(old_text, new_text) + 16, guard);
    store_lumo_diff(old_text, new_text, buf.data());
    const std::size_t end = buf.find_first_of('\0');
    if (end == std::string::npos) {
        EXPECT_EQ(buf.find_first_not_of(guard), std::string::npos) << "written without a terminator";
        return {};
    }
    EXPECT_EQ(buf.find_first_not_of(guard, end + 1), std::string::npos) << "written past the terminator";
    return buf.substr(0, end);
}

} // namespace lumo::test
