// SPDX-License-Identifier: MIT
// Masking URI passwords in echoed lines, and where a caret then stands.
#include "common/password_mask.hpp"

#include <gtest/gtest.h>

namespace {

TEST(PasswordMask, MasksEveryPasswordAndMovesOffsetsWithIt)
{
    const struct {
        const char *line, *masked;
    } cases[] = {
        {"copy ftp://bob:S3cretPW@h/x y", "copy ftp://bob:********@h/x y"},
        {"a scp://u:p@h b sftp://v:long-long-password@g:22/x", "a scp://u:********@h b sftp://v:********@g:22/x"},
        {"ftp://bob@h/x ftp://h:21/x ftp://u:@h", "ftp://bob@h/x ftp://h:21/x ftp://u:@h"},
        {"\"ftp://u:p@ss@h/x\"", "\"ftp://u:********@h/x\""},
        {"no uri :// here", "no uri :// here"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(lumo::tools::masked_line(c.line).text(), c.masked) << c.line;

    const lumo::tools::masked_line m("x ftp://u:longer-than-the-mask@h y ftp://u:p@h z");
    EXPECT_EQ(m.offset_of(0), 0u);
    EXPECT_EQ(m.text().substr(m.offset_of(12)), "********@h y ftp://u:********@h z") << "inside a password";
    EXPECT_EQ(m.text().substr(m.offset_of(33)), "y ftp://u:********@h z");
    EXPECT_EQ(m.text().substr(m.offset_of(47)), "z");
}

} // namespace
