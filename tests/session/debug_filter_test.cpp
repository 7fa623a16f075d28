// SPDX-License-Identifier: MIT
// Tests of the debug-filter word and its listing (include/lumoboot/debug.h,
// src/session/debug_filter.cpp).
#include "support/fd_capture.hpp"
#include <lumoboot.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using lumo::test::printed;

// Checks the global debug-filter word and the lines printed for it. The listing helper stores a
// filter and captures what the print call then reads back from that shared word. Because the word
// outlives a test, the tests that change it set it to zero at the end.
std::string listing(uint32_t filter)
{
    lumo_lib_debug_filter_set(filter);
    return printed([] { lumo_lib_debug_filter_print(); });
}

const char *const every_line = "Lumo:\n"
                               "lumo ASCII-CFG debug is on\n"
                               "lumo EOL param debug is on\n"
                               "lumo EOL invocation debug is on\n"
                               "lumo PARAM debug is on\n"
                               "lumo PARSE brief debug is on\n"
                               "lumo PARSE full debug is on\n"
                               "lumo SUBMODE debug is on\n"
                               "lumo Interface PARAM debug is on\n"
                               "lumo FUNC TRACE is on\n"
                               "lumo HELP debug is on\n"
                               "lumo CMD debug is on\n"
                               "lumo EXEC debug is on\n"
                               "lumo PARSE TREE debug is on\n"
                               "lumo ASCIIGEN debug is on\n"
                               "lumo ERROR-CODES debug is on\n"
                               "lumo LOGFILE debug is on\n";

// The setter, the getter and the exported variable all work on one word, so a direct write to the
// variable shows up in the getter.
TEST(DebugFilter, SetStoresTheExportedWord)
{
    lumo_lib_debug_filter_set(0x1234);
    EXPECT_EQ(lumo_lib_debug_filter, 0x1234u);
    lumo_lib_debug_filter = 0x8000;
    EXPECT_EQ(lumo_lib_debug_filter_get(), 0x8000u);
    lumo_lib_debug_filter_set(0);
}

TEST(DebugFilter, Listings)
{
    // A nonzero filter prints the heading even if no line matches, as with 0x2000. Only the exact
    // value 0x7FFFFFFF gives the short ALL line here; 0xFFFFFFFF lists every line instead. Bit 0x4
    // turns on both PARSE lines, 0x8 only the full one.
    const struct {
        uint32_t filter;
        std::string text;
    } cases[] = {
        {0, ""},
        {0x7FFFFFFF, "Lumo:\nlumo ALL debugs are on\n"},
        {0x4, "Lumo:\nlumo PARSE brief debug is on\nlumo PARSE full debug is on\n"},
        {0x8, "Lumo:\nlumo PARSE full debug is on\n"},
        {0x1001, "Lumo:\nlumo ASCII-CFG debug is on\nlumo LOGFILE debug is on\n"},
        {0x30800, "Lumo:\nlumo EOL invocation debug is on\nlumo PARAM debug is on\nlumo Interface PARAM debug is on\n"},
        {0x2000, "Lumo:\n"},
        {0x80000000u, "Lumo:\n"},
        {0xFFFFFFFFu, every_line},
        {0x3BFFF, every_line},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(listing(c.filter), c.text);
    }
    lumo_lib_debug_filter_set(0);
}

// The line appears when the two numbers have a bit in common: 0x8 & 0xC is 0x8, but 0x3 & 0xC is
// 0. A null name prints as empty text, which leaves two blanks.
TEST(DebugFilter, ValuePrintNeedsOneSharedBit)
{
    EXPECT_EQ(printed([] { lumo_lib_debug_filter_value_print("X debug", 0x8, 0xC); }), "lumo X debug is on\n");
    EXPECT_EQ(printed([] { lumo_lib_debug_filter_value_print("X debug", 0x3, 0xC); }), "");
    EXPECT_EQ(printed([] { lumo_lib_debug_filter_value_print("X debug", 0xFFFFFFFF, 0); }), "");
    EXPECT_EQ(printed([] { lumo_lib_debug_filter_value_print(nullptr, 1, 1); }), "lumo  is on\n");
}

} // namespace
