// SPDX-License-Identifier: MIT
// Runs the built lumotool (under the emulator in a cross build) in a
// temporary folder of its own, and collects its exit status and output.
#pragma once

#include "support/emulator.hpp"
#include "support/read_file.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <pty.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace lumo::test {

struct run_result {
    int status = -1; // exit status, or -1 when the tool did not exit normally
    std::string out, err;
};

// How the tool is started beyond its arguments.
struct run_setup {
    std::vector<std::pair<std::string, std::string>> env; // set before the start
    std::vector<std::string> unset;                       // removed before the start
    bool terminal = false;                                // standard output is a terminal
    std::string input = "/dev/null";                      // standard input: this file,
    bool input_through_pipe = false;                      // or `piped` through a pipe
    std::string piped{};
    std::string output{};     // standard output to this file, not captured (e.g. /dev/full)
    bool output_closed = false; // standard output closed, as by >&-
    long file_size_limit = -1; // RLIMIT_FSIZE in bytes, with SIGXFSZ ignored
    int umask = -1;            // the tool's umask, when not the test's own
    std::string directory{};  // working folder, when not the test's own
};

class LumotoolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp_.ok());
    }

    std::string path(const std::string &name) const { return dir_ + "/" + name; }

    void write(const std::string &name, const std::string &contents) const
    {
        write_file(path(name), contents);
    }

    run_result run(const std::vector<std::string> &args, const run_setup &setup = {}) const
    {
        const std::string out = setup.output.empty() ? path(".out") : setup.output, err = path(".err");
        int feed[2] = {-1, -1};
        if (setup.input_through_pipe && pipe(feed) != 0)
            return {};
        std::fflush(nullptr);
        int terminal = -1;
        pid_t pid;
        if (setup.terminal) {
            // The tool writes to the terminal; the test reads it back from the
            // other side, raw, so no newline is turned into a CR LF.
            struct termios raw{};
            cfmakeraw(&raw);
            pid = forkpty(&terminal, nullptr, &raw, nullptr);
        } else {
            pid = fork();
        }
        if (pid == 0) {
            const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int in = setup.input_through_pipe ? feed[0] : open(setup.input.c_str(), O_RDONLY);
            if (setup.input_through_pipe)
                close(feed[1]);
            dup2(in, 0);
            if (setup.output_closed)
                close(1);
            else if (!setup.terminal)
                dup2(o, 1);
            dup2(e, 2);
            if (!setup.directory.empty() && chdir(setup.directory.c_str()) != 0)
                _exit(126);
            if (setup.umask >= 0)
                ::umask(static_cast<mode_t>(setup.umask));
            if (setup.file_size_limit >= 0) {
                signal(SIGXFSZ, SIG_IGN);
                const auto bytes = static_cast<rlim_t>(setup.file_size_limit);
                const rlimit limit{bytes, bytes};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            for (const auto &[name, value] : setup.env)
                setenv(name.c_str(), value.c_str(), 1);
            for (const auto &name : setup.unset)
                unsetenv(name.c_str());
            exec_command_line(LUMOTOOL_PATH, args);
        }
        if (setup.input_through_pipe) {
            close(feed[0]);
            // The tool may stop reading early; a closed pipe is no failure here.
            const auto old = signal(SIGPIPE, SIG_IGN);
            for (std::size_t done = 0; done < setup.piped.size();) {
                const ssize_t n = ::write(feed[1], setup.piped.data() + done, setup.piped.size() - done);
                if (n <= 0)
                    break;
                done += static_cast<std::size_t>(n);
            }
            close(feed[1]);
            signal(SIGPIPE, old);
        }
        run_result r;
        if (terminal >= 0) {
            char buf[4096];
            for (;;) {
                const ssize_t n = ::read(terminal, buf, sizeof buf);
                if (n <= 0) // EIO once the tool has closed its side
                    break;
                r.out.append(buf, static_cast<std::size_t>(n));
            }
        }
        int wstatus = 0;
        waitpid(pid, &wstatus, 0);
        // Only now: closing the terminal's other side while the tool still
        // runs (it may have closed its standard output before it exits) would
        // hang it up.
        if (terminal >= 0)
            close(terminal);
        r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
        if (!setup.terminal && setup.output.empty())
            r.out = read_file(out);
        r.err = read_file(err);
        return r;
    }

    temp_dir tmp_{"lumotool-test"};
    std::string dir_ = tmp_.path();
};

} // namespace lumo::test
