// SPDX-License-Identifier: MIT
// Tests of the standard status messages (include/lumoboot/notify.h,
// src/session/messages_status.cpp).
#include "support/fd_capture.hpp"
#include <lumoboot.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

using lumo::test::printed;

const std::string failure_line = "Communication could not be established with the process\n";
const std::string retry_line = "Process did not respond within the expected timeframe, please try again.\n";
const std::string no_response_line = "Process did not respond within the expected timeframe\n";
const std::string check_line = "Please check if command was successful using appropriate show commands\n";

// Only the sign of the result is fixed here; rc starts at -1 so that the check fails unless the
// call stores a result.
TEST(StatusMessages, CommunicationFailure)
{
    int rc = -1;
    EXPECT_EQ(printed([&] { rc = lumo_print_communication_failure_message(); }), failure_line);
    EXPECT_GE(rc, 0);
}

// Kinds 1 to 6 print something, and the values on both sides of that range, 0 and 7, print
// nothing. Kind 3 is the one that gives two lines, in this order.
TEST(StatusMessages, TimeoutMessageOfEachKind)
{
    const struct {
        uint32_t kind;
        std::string text;
    } cases[] = {
        {0, ""},
        {1, retry_line},
        {2, check_line},
        {3, no_response_line + check_line},
        {4, check_line},
        {5, check_line},
        {6, check_line},
        {7, ""},
        {0xFFFFFFFFu, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(printed([&] { lumo_print_timeout_message(c.kind); }), c.text);
    }
}

// With code 32 the line is the same for kinds 1 and 3. With code 62 the text follows the kind just
// as in lumo_print_timeout_message: 1 asks for a retry, 3 gives two lines and 0 prints nothing,
// still with result 0.
TEST(StatusMessages, TransportErrors)
{
    int rc = -1;
    EXPECT_EQ(printed([&] { rc = lumo_print_hux_error_message(1, 32); }), failure_line);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(printed([&] { rc = lumo_print_hux_error_message(3, 32); }), failure_line);
    EXPECT_EQ(printed([&] { rc = lumo_print_hux_error_message(1, 62); }), retry_line);
    EXPECT_EQ(printed([&] { rc = lumo_print_hux_error_message(3, 62); }), no_response_line + check_line);
    EXPECT_EQ(printed([&] { rc = lumo_print_hux_error_message(0, 62); }), "");
    EXPECT_EQ(rc, 0);
}

TEST(StatusMessages, OtherTransportErrorDescribesErrnoOnStandardError)
{
    // Standard error is captured around the inner capture of standard output, so the test can tell
    // which stream the text went to.
    lumo::test::fd_capture captured_stderr(STDERR_FILENO);
    int rc = -1;
    const std::string out = printed([&] {
        // The description is that of errno, not of the code passed in.
        errno = EACCES;
        // errno is set directly before the call, since other library calls in between could change
        // it. The code 5 differs from EACCES, so the expected text shows which of the two was
        // described.
        rc = lumo_print_hux_error_message(1, 5);
    });
    const std::string err = captured_stderr.finish();
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, std::string("Internal CLI error: ") + std::strerror(EACCES) + "\n");
}

} // namespace
