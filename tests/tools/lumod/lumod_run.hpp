// SPDX-License-Identifier: MIT
// The built lumod, started by a test in the test's own runtime folder,
// waited for until its queues are open, and ended by its process id; the
// module processes it started are known by their ids from its log, so that
// a test can end one, or check that none is left.
#pragma once

#include "support/emulator.hpp"
#include "support/read_file.hpp"
#include "support/temp_dir.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace lumod::test {

class running_lumod {
public:
    // Starts lumod with `args` (its --runtime-dir and --ready-fd are added)
    // and `env`; started() tells whether its queues opened.
    running_lumod(const lumo::test::temp_dir &dir, std::vector<std::string> args,
                  const std::vector<std::pair<std::string, std::string>> &env = {})
        : runtime_(dir / "run"), log_(dir / "lumod.log")
    {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        args.insert(args.end(), {"--runtime-dir", runtime_, "--ready-fd", std::to_string(ready[1])});
        std::fflush(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            const int log = ::open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(log, 2);
            for (const auto &[name, value] : env)
                ::setenv(name.c_str(), value.c_str(), 1);
            lumo::test::exec_command_line(LUMOD_PATH, args);
        }
        ::close(ready[1]);
        char word[8] = "";
        pollfd p{ready[0], POLLIN, 0};
        started_ = ::poll(&p, 1, 60000) == 1 && ::read(ready[0], word, 5) == 5 && std::string(word, 5) == "ready";
        ::close(ready[0]);
    }
    ~running_lumod() { stop(); }
    running_lumod(const running_lumod &) = delete;
    running_lumod &operator=(const running_lumod &) = delete;

    bool started() const { return started_; }
    pid_t pid() const { return pid_; }
    const std::string &runtime_dir() const { return runtime_; }
    std::string log() const { return lumo::test::read_file(log_); }

    // The process ids of the modules, the latest of each, from the log's
    // lines "lumod: module NAME: serving [again] PATH (pid N)".
    std::map<std::string, pid_t> module_pids() const
    {
        std::map<std::string, pid_t> pids;
        for (const auto &[module, pid] : starts())
            pids[module] = pid;
        return pids;
    }
    // Every module process it ever started.
    std::vector<pid_t> all_module_pids() const
    {
        std::vector<pid_t> pids;
        for (const auto &[module, pid] : starts())
            pids.push_back(pid);
        return pids;
    }

    // Ends lumod (SIGTERM); its exit status, or -1.
    int stop()
    {
        if (pid_ <= 0)
            return status_;
        ::kill(pid_, SIGTERM);
        int wstatus = 0;
        ::waitpid(pid_, &wstatus, 0);
        pid_ = -1;
        status_ = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
        return status_;
    }

private:
    std::vector<std::pair<std::string, pid_t>> starts() const
    {
        std::vector<std::pair<std::string, pid_t>> out;
        std::istringstream in(log());
        const std::string head = "lumod: module ";
        for (std::string line; std::getline(in, line);) {
            const std::size_t colon = line.find(':', head.size());
            const std::size_t pid = line.rfind("(pid ");
            if (line.rfind(head, 0) != 0 || colon == std::string::npos || pid == std::string::npos ||
                line.compare(colon, 10, ": serving ") != 0)
                continue;
            out.emplace_back(line.substr(head.size(), colon - head.size()),
                             static_cast<pid_t>(std::stol(line.substr(pid + 5))));
        }
        return out;
    }

    std::string runtime_, log_;
    pid_t pid_ = -1;
    bool started_ = false;
    int status_ = -1;
};

// Whether a process of that id is still there (and not a zombie).
inline bool process_alive(pid_t pid)
{
    if (::kill(pid, 0) != 0)
        return false;
    const std::string stat = lumo::test::read_file("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] != 'Z';
}

} // namespace lumod::test
