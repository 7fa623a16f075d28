// SPDX-License-Identifier: MIT
// lumotool's escaping of control characters and its one number reader.
#include "numbers.hpp"
#include "printable.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// The cases fix which bytes get escaped: ASCII controls and DEL, plus the two-byte UTF-8 form of a
// C1 control. A backslash is not doubled, so the escaped text can't be turned back for certain.
TEST(Printable, EscapesControlCharactersAndKeepsTheRest)
{
    struct escape_case {
        std::string in, out;
    };
    // The length 5 keeps the zero byte, where a plain literal would end at "nul". The literal is
    // split after \x9b because a hex escape would take the following 1 as another digit.
    const escape_case cases[] = {
        {"plain /path/to-file_1.par", "plain /path/to-file_1.par"},
        {"a\nb\rc\td", "a\\nb\\rc\\td"},
        {"\x1b[2J\x07", "\\x1b[2J\\x07"},
        {std::string("nul\0x", 5), "nul\\x00x"},
        {"del\x7f", "del\\x7f"},
        {"csi \xc2\x9b" "1m", "csi \\xc2\\x9b1m"},          // U+009B, a C1 control
        {"caf\xc3\xa9 \xc2\xa0", "caf\xc3\xa9 \xc2\xa0"}, // é and no-break space stay
        {"lone \xc2", "lone \xc2"},
        {"back\\slash", "back\\slash"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(lumotool::printable(c.in), c.out) << c.out;
}

TEST(Numbers, DecimalAndHexadecimalForms)
{
    struct number_case {
        const char *text;
        std::optional<long long> value;
    };
    // The whole text has to be a number: a sign goes before 0x, and leading blanks, a plus or
    // trailing letters give nullopt.
    const number_case cases[] = {
        {"0", 0},
        {"42", 42},
        {"-7", -7},
        {"0x1f", 31},
        {"0X1F", 31},
        {"-0x10", -16},
        {"9223372036854775807", INT64_MAX},
        {"0xffffffffffffffff", std::nullopt}, // above the signed range, not wrapped
        {"", std::nullopt},
        {"0x", std::nullopt},
        {"12a", std::nullopt},
        {" 1", std::nullopt},
        {"+1", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(lumotool::parse_number(c.text), c.value) << c.text;
}

} // namespace
