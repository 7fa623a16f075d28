// SPDX-License-Identifier: MIT
// The tools' escaping of control characters (tools/common/printable.cpp).
#include "common/printable.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Printable, EscapesControlCharactersAndKeepsTheRest)
{
    struct escape_case {
        std::string in, out;
    };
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
        EXPECT_EQ(lumo::tools::printable(c.in), c.out) << c.out;
    // A line shown back under a caret keeps its tabs, and only them.
    EXPECT_EQ(lumo::tools::printable("a\tb\x01\n", lumo::tools::tabs::kept), "a\tb\\x01\\n");
}

} // namespace
