// SPDX-License-Identifier: MIT
// The tools' bounded input reading, in process with a small limit: the
// bound holds whatever the file's size says, and a file that holds more
// than its size says is still read to its end.
#include "common/files.hpp"
#include "support/read_file.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

const lumo::tools::input_limit ten{10, "a test input"};

TEST(ReadInput, TheLimitHoldsForEveryKindOfInput)
{
    lumo::test::temp_dir dir("lumotool-files");
    ASSERT_TRUE(dir.ok());
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    const auto old_sigpipe = signal(SIGPIPE, SIG_IGN);
    struct limit_case {
        const char *name;
        std::string contents;
        bool through_pipe;
        bool ok;
    };
    const limit_case cases[] = {
        {"empty file", "", false, true},
        {"file at the limit", "0123456789", false, true},
        {"file over the limit", "0123456789a", false, false},
        {"pipe at the limit", "0123456789", true, true},
        {"pipe over the limit", std::string(100000, 'p'), true, false},
    };
    for (const auto &c : cases) {
        std::string path = dir / "file";
        std::thread writer;
        if (c.through_pipe) {
            path = dir / "fifo";
            writer = std::thread([&] {
                const int fd = open(path.c_str(), O_WRONLY);
                if (fd < 0)
                    return;
                // The reader stops at the limit; what it leaves is dropped.
                for (std::size_t done = 0; done < c.contents.size();) {
                    const ssize_t n = ::write(fd, c.contents.data() + done, c.contents.size() - done);
                    if (n <= 0)
                        break;
                    done += static_cast<std::size_t>(n);
                }
                close(fd);
            });
        } else {
            ASSERT_TRUE(lumo::test::write_file(path, c.contents));
        }
        std::string got, error;
        const bool ok = lumo::tools::read_input(path, ten, got, error);
        if (writer.joinable())
            writer.join(); // a writer the reader left gets EPIPE and stops
        EXPECT_EQ(ok, c.ok) << c.name << ": " << error;
        if (c.ok)
            EXPECT_EQ(got, c.contents) << c.name;
        else
            EXPECT_EQ(error, "is larger than 10 bytes, the limit for a test input") << c.name;
    }
    signal(SIGPIPE, old_sigpipe);
}

// /proc files say they are empty and are not: reading goes on past the size
// fstat gave, as it does for a file that grew after fstat.
TEST(ReadInput, ReadsPastTheSizeAFileClaimed)
{
    struct stat st;
    if (stat("/proc/self/status", &st) != 0 || st.st_size != 0)
        GTEST_SKIP() << "no /proc/self/status of size 0";
    std::string got, error;
    ASSERT_TRUE(lumo::tools::read_input("/proc/self/status", lumo::tools::text_limit, got, error)) << error;
    EXPECT_NE(got.find("Pid:"), std::string::npos) << got;
}

} // namespace
