// SPDX-License-Identifier: MIT
// Tests of the labelled field printers (include/lumoboot/field_print.h,
// src/base/field_printers.cpp).
#include "support/fd_capture.hpp"
#include <lumoboot.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

using lumo::test::printed;

// The label is printed as given, leading space included, then a colon, the value and one space.
// Print_u_l_long shows its 64-bit value as signed, so bit 63 alone comes out negative.
TEST(FieldPrinters, PrintLabelValueAndSpace)
{
    EXPECT_EQ(printed([] { print_str("Token", "show"); }), "Token:show ");
    EXPECT_EQ(printed([] { print_int("token_id", -7); }), "token_id:-7 ");
    EXPECT_EQ(printed([] { print_u_l_long(" Interface Mask", 0xC0001); }), " Interface Mask:786433 ");
    EXPECT_EQ(printed([] { print_u_l_long("m", UINT64_C(1) << 63); }), "m:-9223372036854775808 ");
}

// An empty, null or zero value suppresses the label too, so the output does not tell a zero from
// an absent field.
TEST(FieldPrinters, SkipEmptyValues)
{
    EXPECT_EQ(printed([] {
                  print_str("a", "");
                  print_str("b", nullptr);
                  print_int("c", 0);
                  print_u_l_long("d", 0);
              }),
              "");
}

TEST(FieldPrinters, HexValueShowsLastByteFirst)
{
    // Read from the last byte to the first, 00 00 00 04 prints as 04000000.
    const unsigned char action[4] = {0x00, 0x00, 0x00, 0x04};
    int rc = 0;
    EXPECT_EQ(printed([&] { rc = print_hex_value("action", action, 4); }), "action:0x04000000 ");
    // The result is the trailing space, the last character written.
    EXPECT_EQ(rc, ' ');
    // A length of zero or less still prints the label and the 0x prefix, and the null pointer is
    // not read.
    EXPECT_EQ(printed([&] { print_hex_value("x", action, 0); }), "x:0x ");
    EXPECT_EQ(printed([&] { print_hex_value("x", nullptr, -3); }), "x:0x ");
}

} // namespace
