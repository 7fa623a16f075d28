// SPDX-License-Identifier: MIT
// The tools' one number reader (tools/common/numbers.cpp).
#include "common/numbers.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace {

TEST(Numbers, DecimalAndHexadecimalForms)
{
    struct number_case {
        const char *text;
        std::optional<long long> value;
    };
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
        EXPECT_EQ(lumo::tools::parse_number(c.text), c.value) << c.text;
}

} // namespace
