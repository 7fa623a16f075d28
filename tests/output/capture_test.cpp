// SPDX-License-Identifier: MIT
// Tests of the output capture (include/lumoboot/capture.h, src/output/).
#include "support/alloc_failure.hpp"

#include <lumoboot.h>

#include "support/fd_capture.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace probe = lumo::test::alloc_failure;

namespace {

// Every test starts from the state the library has at load and gives back
// whatever buffer it leaves behind, so the tests do not depend on each other.
class Capture : public ::testing::Test {
protected:
    void SetUp() override
    {
        lumo_reset_redir2buf();
        if (!probe::interposed())
            GTEST_SKIP() << "the allocation counter is not in force (valgrind needs "
                            "--soname-synonyms=somalloc=nouserintercepts)";
    }
    void TearDown() override
    {
        std::free(lumo_get_buf());
        lumo_reset_redir2buf();
        probe::fail_next_realloc_of_size(0);
    }

    static std::string captured() { return std::string(lumo_get_buf(), static_cast<std::size_t>(lumo_get_buf_len())); }

    // The buffer must be terminated and sized exactly: the latest resize was
    // of this very block, to its length plus the terminator.
    static void expect_exact_buffer()
    {
        const char *buf = lumo_get_buf();
        const int len = lumo_get_buf_len();
        void *last = probe::last_realloc_result();
        const std::size_t size = probe::last_realloc_size();
        ASSERT_NE(buf, nullptr);
        EXPECT_EQ(buf[len], '\0');
        EXPECT_EQ(last, static_cast<const void *>(buf));
        EXPECT_EQ(size, static_cast<std::size_t>(len) + 1);
    }
};


TEST_F(Capture, LoadedStateIsOffAndEmpty)
{
    EXPECT_EQ(lumo_is_redir2buf(), 0);
    EXPECT_EQ(lumo_get_buf(), nullptr);
    EXPECT_EQ(lumo_get_buf_len(), 0);
}

TEST_F(Capture, FirstCallAllocatesExactlyItsText)
{
    lumo_set_redir2buf();
    EXPECT_EQ(lumo_is_redir2buf(), 1);
    const unsigned long before = probe::realloc_calls();
    EXPECT_EQ(lumo_buf_printf("%s", "hello"), 5);
    EXPECT_EQ(probe::realloc_calls() - before, 1u);
    EXPECT_EQ(lumo_get_buf_len(), 5);
    EXPECT_EQ(std::memcmp(lumo_get_buf(), "hello", 6), 0);
    expect_exact_buffer();
}

TEST_F(Capture, EmptyTextAllocatesOnlyTheTerminator)
{
    lumo_set_redir2buf();
    EXPECT_EQ(lumo_buf_printf("%s", ""), 0);
    EXPECT_EQ(lumo_get_buf_len(), 0);
    expect_exact_buffer();
}

TEST_F(Capture, EveryAppendResizesOnceToFit)
{
    lumo_set_redir2buf();
    std::string expected;
    for (int i = 0; i < 50; ++i) {
        const unsigned long before = probe::realloc_calls();
        const std::string line = "line " + std::to_string(i) + " of fifty\n";
        EXPECT_EQ(lumo_buf_printf("line %d of %s\n", i, "fifty"), static_cast<int>(line.size()));
        expected += line;
        EXPECT_EQ(probe::realloc_calls() - before, 1u);
        expect_exact_buffer();
    }
    EXPECT_EQ(captured(), expected);
}

TEST_F(Capture, SwitchingOnAgainAppendsToTheEarlierPeriod)
{
    lumo_set_redir2buf();
    lumo_buf_printf("first %d,", 1);
    lumo_set_redir2buf();
    lumo_buf_printf("second %d", 2);
    EXPECT_EQ(lumo_is_redir2buf(), 1);
    EXPECT_EQ(captured(), "first 1,second 2");
}

TEST_F(Capture, ResetForgetsTheBufferWithoutReleasingIt)
{
    lumo_set_redir2buf();
    lumo_buf_printf("kept %s", "text");
    char *taken = lumo_get_buf();

    lumo_reset_redir2buf();
    EXPECT_EQ(lumo_is_redir2buf(), 0);
    EXPECT_EQ(lumo_get_buf(), nullptr);
    EXPECT_EQ(lumo_get_buf_len(), 0);
    EXPECT_STREQ(taken, "kept text");

    // A new period starts a buffer of its own and leaves the taken one alone.
    lumo_set_redir2buf();
    lumo_buf_printf("new");
    EXPECT_EQ(captured(), "new");
    EXPECT_NE(lumo_get_buf(), taken);
    EXPECT_STREQ(taken, "kept text");
    std::free(taken); // the taker owns it; the sanitizer build sees a double free
}

TEST_F(Capture, SetBufInstallsACallersBufferAndContinuesAtItsLength)
{
    EXPECT_EQ(lumo_set_buf(nullptr, 7), nullptr);
    EXPECT_EQ(lumo_get_buf_len(), 0);

    char *own = static_cast<char *>(std::malloc(5));
    std::memcpy(own, "abcd", 5);
    EXPECT_EQ(lumo_set_buf(own, 4), own);
    EXPECT_EQ(lumo_is_redir2buf(), 0); // installing does not switch capture on
    EXPECT_EQ(lumo_set_buf(nullptr, 99), own);
    EXPECT_EQ(lumo_get_buf_len(), 4);

    lumo_set_redir2buf();
    EXPECT_EQ(lumo_buf_printf("%c%c%c", 'x', 'y', 'z'), 3);
    EXPECT_EQ(lumo_get_buf_len(), 7);
    EXPECT_EQ(captured(), "abcdxyz");
    expect_exact_buffer();

    // Putting back a buffer taken earlier, at a shorter length, overwrites
    // from that length on.
    char *taken = lumo_get_buf();
    lumo_reset_redir2buf();
    lumo_set_buf(taken, 2);
    lumo_set_redir2buf();
    lumo_buf_printf("!");
    EXPECT_EQ(captured(), "ab!");
    expect_exact_buffer();
}

TEST_F(Capture, OffWritesToStandardOutputAndLeavesTheStateAlone)
{
    char *own = static_cast<char *>(std::malloc(3));
    std::memcpy(own, "ab", 3);
    lumo_set_buf(own, 2);
    const std::string out = lumo::test::printed([] {
        EXPECT_EQ(lumo_buf_printf("to %s %d\n", "stdout", 42), 13);
    });
    EXPECT_EQ(out, "to stdout 42\n");
    EXPECT_EQ(lumo_get_buf(), own);
    EXPECT_EQ(lumo_get_buf_len(), 2);
    EXPECT_STREQ(own, "ab");

    // Standard output has no limit of its own.
    const std::string longer(40000, 'q');
    lumo_reset_redir2buf();
    std::free(own);
    int len = 0;
    EXPECT_EQ(lumo::test::printed([&] { len = lumo_buf_printf("%s", longer.c_str()); }), longer);
    EXPECT_EQ(len, 40000);
    EXPECT_EQ(lumo_get_buf(), nullptr);
}

// Texts beyond the 16383 characters of the stack area are captured whole.
TEST_F(Capture, LongTextsAreKeptWhole)
{
    lumo_set_redir2buf();
    lumo_buf_printf("head:");
    std::string expected = "head:";
    for (std::size_t length : {16383u, 16384u, 16385u, 100000u}) {
        const std::string text(length, static_cast<char>('a' + length % 26));
        EXPECT_EQ(lumo_buf_printf("%s", text.c_str()), static_cast<int>(length));
        expected += text;
        EXPECT_EQ(lumo_get_buf_len(), static_cast<int>(expected.size()));
        EXPECT_EQ(captured(), expected);
        expect_exact_buffer();
    }
    EXPECT_EQ(lumo_buf_printf("%.*d", 20000, 7), 20000);
    expected += std::string(19999, '0') + "7";
    EXPECT_EQ(captured(), expected);
}

// An argument may be the capture buffer itself: it is read before the buffer
// moves, in the stack area and in the heap area alike.
TEST_F(Capture, TheBufferItselfMayBeAnArgument)
{
    lumo_set_redir2buf();
    lumo_buf_printf("abc");
    lumo_buf_printf("[%s]", lumo_get_buf());
    EXPECT_EQ(captured(), "abc[abc]");

    const std::string big(9000, 'z');
    std::free(lumo_get_buf());
    lumo_reset_redir2buf();
    lumo_set_redir2buf();
    lumo_buf_printf("%s", big.c_str());
    EXPECT_EQ(lumo_buf_printf("%s%s", lumo_get_buf(), lumo_get_buf()), 18000);
    EXPECT_EQ(captured(), big + big + big);
}

TEST_F(Capture, ZeroBytesAreStoredAsFormatted)
{
    lumo_set_redir2buf();
    lumo_buf_printf("ab");
    EXPECT_EQ(lumo_buf_printf("x%cy%c", 0, 0), 4);
    EXPECT_EQ(lumo_get_buf_len(), 6);
    EXPECT_EQ(std::string(lumo_get_buf(), 7), std::string("abx\0y\0\0", 7));
    expect_exact_buffer();

    // The next text follows all of those bytes.
    lumo_buf_printf("z");
    EXPECT_EQ(captured(), std::string("abx\0y\0z", 7));

    // Also past the stack area.
    std::string big(20000, 'w');
    EXPECT_EQ(lumo_buf_printf("%c%s", 0, big.c_str()), 20001);
    EXPECT_EQ(captured(), std::string("abx\0y\0z", 7) + '\0' + big);
    expect_exact_buffer();
}

TEST_F(Capture, FailedResizeKeepsTheEarlierText)
{
    lumo_set_redir2buf();
    probe::fail_next_realloc_of_size(6);
    EXPECT_EQ(lumo_buf_printf("first"), -1);
    EXPECT_EQ(lumo_get_buf(), nullptr);
    EXPECT_EQ(lumo_get_buf_len(), 0);

    EXPECT_EQ(lumo_buf_printf("first"), 5);
    char *held = lumo_get_buf();
    probe::fail_next_realloc_of_size(5 + 6 + 1);
    EXPECT_EQ(lumo_buf_printf("second"), -1);
    EXPECT_EQ(lumo_get_buf(), held);
    EXPECT_EQ(captured(), "first");

    // A long text in its heap area: the area is released, the text kept.
    const std::string big(30000, 'b');
    probe::fail_next_realloc_of_size(5 + 30000 + 1);
    EXPECT_EQ(lumo_buf_printf("%s", big.c_str()), -1);
    EXPECT_EQ(captured(), "first");

    EXPECT_EQ(lumo_buf_printf("second"), 6);
    EXPECT_EQ(captured(), "firstsecond");
    expect_exact_buffer();
}

// A length that no buffer can have is refused rather than written before the
// buffer.
TEST_F(Capture, NegativeInstalledLengthIsRefused)
{
    char *own = static_cast<char *>(std::malloc(4));
    std::memcpy(own, "abc", 4);
    lumo_set_buf(own, -2);
    lumo_set_redir2buf();
    EXPECT_EQ(lumo_buf_printf("x"), -1);
    EXPECT_STREQ(own, "abc");
    EXPECT_EQ(lumo_get_buf_len(), -2);
}

// A text that would take the length past INT_MAX is refused, with no
// allocation tried and nothing changed.
TEST_F(Capture, LengthBeyondTheLargestIntIsRefused)
{
    char *own = static_cast<char *>(std::malloc(4));
    std::memcpy(own, "abc", 4);
    lumo_set_buf(own, INT_MAX - 3);
    lumo_set_redir2buf();
    const unsigned long before = probe::realloc_calls();
    EXPECT_EQ(lumo_buf_printf("%s", "0123"), -1);
    EXPECT_EQ(probe::realloc_calls(), before);
    EXPECT_EQ(lumo_get_buf(), own);
    EXPECT_EQ(lumo_get_buf_len(), INT_MAX - 3);
    EXPECT_STREQ(own, "abc");
    lumo_set_buf(own, 3);
}

} // namespace
