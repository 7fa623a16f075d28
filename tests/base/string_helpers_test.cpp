// SPDX-License-Identifier: MIT
// Tests of the string helpers (include/lumoboot/strutil.h, src/base/string_helpers.cpp).
#include "support/fd_capture.hpp"
#include "support/heap_text.hpp"
#include "support/text_cat.hpp"

#include <lumoboot.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>

namespace {

using lumo::heap_text;

TEST(RobustCopy, NullSourceEmptiesDestination)
{
    char dst[8] = "xyz";
    robust_strcpy(dst, nullptr);
    EXPECT_EQ(dst[0], '\0');
    EXPECT_EQ(dst[1], 'y'); // only the first byte is written
    robust_strcpy(dst, "hello");
    EXPECT_STREQ(dst, "hello");
}

// The size n includes the terminator: 4 bytes of "abcdef" hold "abc" and a zero. A shorter source
// fills the rest of the n bytes with zeros, but a null source writes the first byte only.
TEST(RobustCopy, BoundedCopyTruncatesAndZeroFills)
{
    char dst[8];
    std::memset(dst, 'Z', sizeof dst);
    robust_strncpy(dst, "abcdef", 4);
    EXPECT_STREQ(dst, "abc");
    EXPECT_EQ(dst[4], 'Z'); // nothing past n bytes

    std::memset(dst, 'Z', sizeof dst);
    robust_strncpy(dst, "a", 5);
    EXPECT_EQ(std::string(dst, 5), std::string("a\0\0\0\0", 5));

    std::memset(dst, 'Z', sizeof dst);
    robust_strncpy(dst, nullptr, 5);
    EXPECT_EQ(dst[0], '\0');
    EXPECT_EQ(dst[1], 'Z');

    // With room for one byte, only the terminator fits.
    robust_strncpy(dst, "abc", 1);
    EXPECT_STREQ(dst, "");
}

// The size bounds the whole result with its terminator, unlike strncat, where it bounds the
// characters added. So "ab" plus "cdef" at size 5 gives "abcd".
TEST(RobustCopy, BoundedAppend)
{
    char dst[16] = "ab";
    robust_strncat(dst, "cdef", 5);
    EXPECT_STREQ(dst, "abcd");

    // A destination that already fills or exceeds the size is left as it is, neither extended nor
    // cut. A negative size likewise appends nothing.
    std::strcpy(dst, "abcde");
    robust_strncat(dst, "xyz", 5);
    EXPECT_STREQ(dst, "abcde");
    std::strcpy(dst, "abcdefg");
    robust_strncat(dst, "xyz", 5);
    EXPECT_STREQ(dst, "abcdefg");

    std::strcpy(dst, "ab");
    robust_strncat(dst, nullptr, 10);
    EXPECT_STREQ(dst, "ab");

    robust_strncat(dst, "xyz", -3);
    EXPECT_STREQ(dst, "ab");
}

TEST(RobustCompare, NullOrdersLast)
{
    EXPECT_EQ(robust_strcasecmp("Show", "show"), 0);
    // Two nulls do not compare equal, so a zero result means two real texts that match apart from
    // case.
    EXPECT_EQ(robust_strcasecmp(nullptr, nullptr), -1);
    EXPECT_EQ(robust_strcasecmp(nullptr, "a"), 1);
    EXPECT_EQ(robust_strcasecmp("a", nullptr), -1);
    // Case is ignored for order as well: by plain ASCII codes "Banana" would come before "apple".
    EXPECT_LT(robust_strcasecmp("apple", "Banana"), 0);
    EXPECT_GT(robust_strcasecmp("b", "A"), 0);
}

TEST(RobustLength, NullIsZero)
{
    EXPECT_EQ(robust_strlen(nullptr), 0u);
    EXPECT_EQ(robust_strlen(""), 0u);
    EXPECT_EQ(robust_strlen("abc"), 3u);
}

TEST(CreateStr, CopiesWithTerminator)
{
    heap_text copy(create_str("text"));
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy.get(), "text");
    // An empty text still gets a heap copy of its own, so null is left to mean failure.
    heap_text empty(create_str(""));
    ASSERT_NE(empty, nullptr);
    EXPECT_STREQ(empty.get(), "");
}

struct trim_case {
    const char *input;
    const char *expected; // null: no result
};

// GoogleTest finds this function by argument type and uses it to show the input in failure
// messages instead of raw bytes.
void PrintTo(const trim_case &c, std::ostream *os) { *os << '"' << c.input << '"'; }

class StrtrimCases : public ::testing::TestWithParam<trim_case> {};

TEST_P(StrtrimCases, TrimsSpacesOnly)
{
    const auto &c = GetParam();
    // A non-null start value, never dereferenced, shows that strtrim stores null itself when
    // nothing is left after trimming.
    char *out = reinterpret_cast<char *>(1);
    const int len = strtrim(c.input, &out);
    // Takes ownership before the checks, because a failing ASSERT returns at once and would
    // otherwise leak the text.
    heap_text owned(out);
    if (!c.expected) {
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(len, 0);
    } else {
        ASSERT_NE(out, nullptr);
        EXPECT_STREQ(out, c.expected);
        EXPECT_EQ(len, static_cast<int>(std::strlen(c.expected)));
    }
}

// Only spaces are trimmed: tabs and newlines stay, and they also protect spaces on their inner
// side.
INSTANTIATE_TEST_SUITE_P(Table, StrtrimCases,
                         ::testing::Values(trim_case{"  a b  ", "a b"}, trim_case{"   ", nullptr},
                                           trim_case{"", nullptr}, trim_case{"\tx ", "\tx"},
                                           trim_case{"x", "x"}, trim_case{" x\n ", "x\n"}),
                         [](const ::testing::TestParamInfo<trim_case> &info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // index is used instead of the input.
                             return "case" + std::to_string(info.index);
                         });

TEST(Strtrim, LongTexts)
{
    // Exactly 1024 characters still fit, without a message.
    const std::string exact(1024, 'q');
    char *out = nullptr;
    int len = 0;
    EXPECT_EQ(lumo::test::printed([&] { len = strtrim(exact.c_str(), &out); }), "");
    heap_text a(out);
    EXPECT_EQ(len, 1024);
    EXPECT_EQ(std::string(out), exact);

    // The message depends on the length before trimming: 10 + 1020 = 1030 is over 1024, although
    // the trimmed 1020 characters fit and come back whole.
    const std::string padded = std::string(10, ' ') + std::string(1020, 'r');
    EXPECT_EQ(lumo::test::printed([&] { len = strtrim(padded.c_str(), &out); }),
              "Error: String length bigger than STRING_BUFFER_SIZE\n");
    heap_text b(out);
    EXPECT_EQ(len, 1020);
    EXPECT_EQ(std::string(out), std::string(1020, 'r'));

    // A trimmed part longer than the work area is cut to it, never overrun.
    const std::string huge = lumo::test::cat(" ", std::string(3000, 's'), " ");
    lumo::test::printed([&] { len = strtrim(huge.c_str(), &out); });
    heap_text c(out);
    EXPECT_EQ(len, 1024);
    EXPECT_EQ(std::string(out), std::string(1024, 's'));
}

// The three readers differ in base: uint64 reads hexadecimal with or without 0x, uint reads
// decimal, and int goes by the prefix, so "010" is octal 8. Reading stops at the first character
// that is no digit of the base.
TEST(Conversions, ReadNumbers)
{
    EXPECT_EQ(convert_str_to_uint64("ff"), 255u);
    EXPECT_EQ(convert_str_to_uint64("0x10"), 16u);
    EXPECT_EQ(convert_str_to_uint64("  ffffffffffffffff"), 0xffffffffffffffffull);
    EXPECT_EQ(convert_str_to_uint("10"), 10u);
    EXPECT_EQ(convert_str_to_int("0x10"), 16);
    EXPECT_EQ(convert_str_to_int("010"), 8);
    EXPECT_EQ(convert_str_to_int("-5"), -5);
    EXPECT_EQ(convert_str_to_int("12abc"), 12);
}

// Numbers beyond 32 bits read as on the 32-bit targets, where long is 32
// bits: the result saturates instead of keeping the low 32 bits.
TEST(Conversions, OutOfRangeSaturatesAtThirtyTwoBits)
{
    // The unsigned reader takes a minus sign and negates modulo 2^32: -4294967295 gives 1, while
    // the magnitude 4294967296 no longer fits and saturates. It reads decimal only, so
    // "0xFFFFFFFF" stops at the x and gives 0.
    const struct {
        const char *text;
        int32_t as_int;
        uint32_t as_uint;
    } cases[] = {
        {"2147483647", INT32_MAX, 2147483647u},
        {"2147483648", INT32_MAX, 2147483648u},
        {"4294967295", INT32_MAX, UINT32_MAX},
        {"4294967296", INT32_MAX, UINT32_MAX},
        {"99999999999999999999", INT32_MAX, UINT32_MAX},
        {"0xFFFFFFFF", INT32_MAX, 0u},
        {"-2147483648", INT32_MIN, 2147483648u},
        {"-2147483649", INT32_MIN, 2147483647u},
        {"-1", -1, UINT32_MAX},
        {"-4294967295", INT32_MIN, 1u},
        {"-4294967296", INT32_MIN, UINT32_MAX},
        {" \t+7x", 7, 7u},
        {"+", 0, 0u},
        {"-x", 0, 0u},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(convert_str_to_int(c.text), c.as_int) << c.text;
        EXPECT_EQ(convert_str_to_uint(c.text), c.as_uint) << c.text;
    }
}

// No error is reported, so a caller cannot tell unreadable text from a real zero.
TEST(Conversions, NoNumberGivesZero)
{
    EXPECT_EQ(convert_str_to_uint64("zz"), 0u);
    EXPECT_EQ(convert_str_to_uint64(""), 0u);
    EXPECT_EQ(convert_str_to_uint("abc"), 0u);
    EXPECT_EQ(convert_str_to_uint(""), 0u);
    EXPECT_EQ(convert_str_to_int("abc"), 0);
}

TEST(LowerCase, InPlace)
{
    // An array and not a pointer to a literal, because the conversion writes into the text.
    char text[] = "ShOw VSAN 10";
    lumo_convert_str_to_lower_case(text);
    EXPECT_STREQ(text, "show vsan 10");
    char empty[] = "";
    lumo_convert_str_to_lower_case(empty);
    EXPECT_STREQ(empty, "");
}

} // namespace
