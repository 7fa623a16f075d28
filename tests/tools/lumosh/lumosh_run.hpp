// SPDX-License-Identifier: MIT
// Starting the built lumosh for a test: arguments, standard input from a
// text, standard output and standard error together in one text (as a person
// sees them), and the exit status. Every run gets seams that keep it inside
// its temporary folder: no default tree of the system and no real terminal
// for notices.
#pragma once

#include "support/emulator.hpp"
#include "support/read_file.hpp"
#include "support/temp_dir.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace lumosh::test {

struct run_result {
    int status = -1; // exit status, or -1 when lumosh did not exit normally
    std::string output;
};

// The test sources; known when the tests are listed too, before ctest sets
// any environment.
inline std::string tests_dir() { return LUMO_SOURCE_DIR "/tests"; }

inline std::string examples_dir() { return LUMO_SOURCE_DIR "/examples"; }
// The image this build made from examples/switch.tree.
inline std::string example_image() { return LUMO_EXAMPLE_IMAGE; }

// How lumosh --serve starts the built lumod: through the emulator where
// there is one (LUMOSH_LUMOD takes words).
inline std::string lumod_command()
{
    std::string words;
    for (const std::string &w : lumo::test::command_line(LUMOD_PATH, {}))
        words += (words.empty() ? "" : " ") + w;
    return words;
}

using lumo::test::read_file;
using lumo::test::temp_dir;
using lumo::test::write_file;

// Standard input and output other than the run's own files.
struct streams {
    std::string input_path;    // standard input opened from this path (a folder, say) instead of the text
    bool input_closed = false; // no standard input at all
    std::string output_path;   // standard output to this file (/dev/full, say); the output is then stderr's alone
};

// Runs lumosh with `args` and `input` on standard input. `env` adds or
// replaces environment variables of the child.
inline run_result run_lumosh(const temp_dir &dir, const std::vector<std::string> &args, const std::string &input,
                             const std::vector<std::pair<std::string, std::string>> &env = {},
                             const streams &other = {})
{
    const std::string in = dir / ".in", out = dir / ".out";
    write_file(in, input);
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int i = open(other.input_path.empty() ? in.c_str() : other.input_path.c_str(), O_RDONLY);
        const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(i, 0);
        if (other.input_closed)
            close(0);
        dup2(other.output_path.empty() ? o : open(other.output_path.c_str(), O_WRONLY), 1);
        dup2(o, 2);
        setenv("LUMOSH_DEFAULT_TREE", (dir / "no-default-tree.par").c_str(), 1);
        setenv("LUMOSH_NOTIFY_TTYS", "lumosh-test-no-terminal", 1);
        // No module serves there unless the run starts them (--serve): the
        // system's runtime folder is never reached.
        setenv("LUMO_RUNTIME_DIR", (dir / "no-modules").c_str(), 1);
        setenv("TMPDIR", dir.path().c_str(), 1); // where --serve makes its folder
        setenv("LUMOSH_LUMOD", lumod_command().c_str(), 1);
        for (const auto &[name, value] : env)
            setenv(name.c_str(), value.c_str(), 1);
        lumo::test::exec_command_line(LUMOSH_PATH, args);
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    run_result r;
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    r.output = read_file(out);
    return r;
}

} // namespace lumosh::test
