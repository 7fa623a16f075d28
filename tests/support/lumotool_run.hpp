// Runs the built lumotool (under the emulator in a cross build) in a
// temporary folder of its own, and collects its exit status and output.
#pragma once

#include "support/emulator.hpp"
#include "support/read_file.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <pty.h>
#include <string>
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
        const std::string out = path(".out"), err = path(".err");
        std::fflush(nullptr);
        int terminal = -1;
        pid_t pid;
        if (setup.terminal) {
            // The tool writes to the terminal; the test reads it back from the
            // other side, raw, so no newline is turned into a CR LF.
            struct termios raw;
            cfmakeraw(&raw);
            pid = forkpty(&terminal, nullptr, &raw, nullptr);
        } else {
            pid = fork();
        }
        if (pid == 0) {
            const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int in = open("/dev/null", O_RDONLY);
            dup2(in, 0);
            if (!setup.terminal)
                dup2(o, 1);
            dup2(e, 2);
            for (const auto &[name, value] : setup.env)
                setenv(name.c_str(), value.c_str(), 1);
            for (const auto &name : setup.unset)
                unsetenv(name.c_str());
            const auto words = command_line(LUMOTOOL_PATH, args);
            std::vector<char *> argv;
            for (const auto &w : words)
                argv.push_back(const_cast<char *>(w.c_str()));
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
            _exit(127);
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
            close(terminal);
        }
        int wstatus = 0;
        waitpid(pid, &wstatus, 0);
        r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
        if (!setup.terminal)
            r.out = read_file(out);
        r.err = read_file(err);
        return r;
    }

    temp_dir tmp_{"lumotool-test"};
    std::string dir_ = tmp_.path();
};

} // namespace lumo::test
