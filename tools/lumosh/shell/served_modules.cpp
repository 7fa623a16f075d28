// SPDX-License-Identifier: MIT
// lumod started for one session.
#include "shell/served_modules.hpp"

#include "common/files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

namespace lumosh {

namespace {

constexpr int ready_wait_ms = 30000; // lumod under an emulator is slow to start
constexpr int stop_wait_ms = 10000;

// The words that start lumod: LUMOSH_LUMOD (words separated by blanks, so
// that a test can put an emulator before it), else the lumod beside this
// program, else the one of the build tree (tools/lumod/ beside tools/lumosh/).
std::vector<std::string> lumod_command()
{
    std::vector<std::string> words;
    if (const char *given = std::getenv("LUMOSH_LUMOD"); given && *given) {
        std::istringstream in(given);
        for (std::string w; in >> w;)
            words.push_back(w);
        return words;
    }
    char self[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    std::string dir = n > 0 ? std::string(self, static_cast<std::size_t>(n)) : std::string();
    dir = dir.substr(0, dir.find_last_of('/') + 1);
    for (const std::string &candidate : {dir + "lumod", dir + "../lumod/lumod"})
        if (::access(candidate.c_str(), X_OK) == 0)
            return {candidate};
    return {"lumod"}; // from PATH
}

std::string last_line_of(const std::string &path)
{
    std::string text, error;
    if (!lumo::tools::read_input(path, lumo::tools::text_limit, text, error))
        return {};
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text.substr(text.find_last_of('\n') + 1);
}

// Waits for "ready" on `fd`; false at the end of the pipe or the time.
bool ready(int fd)
{
    char buf[16];
    std::size_t got = 0;
    while (got < 5) {
        pollfd p{fd, POLLIN, 0};
        const int r = ::poll(&p, 1, ready_wait_ms);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        const ssize_t n = ::read(fd, buf + got, sizeof buf - got);
        if (n <= 0)
            return false;
        got += static_cast<std::size_t>(n);
    }
    return std::memcmp(buf, "ready", 5) == 0;
}

// Removes what lumod may have left in its runtime folder (sockets, when it
// was killed), then the folder.
void remove_folder(const std::string &dir)
{
    if (DIR *d = ::opendir(dir.c_str())) {
        while (const dirent *e = ::readdir(d)) {
            const std::string path = dir + "/" + e->d_name;
            struct stat st {};
            if (::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode))
                ::unlink(path.c_str());
        }
        ::closedir(d);
    }
    ::rmdir(dir.c_str());
}

} // namespace

bool served_modules::start(const std::string &tree_path, std::uint16_t root, const std::string &startup_path,
                           const std::string &config_dir, unsigned timeout_ms, std::string &error)
{
    const char *tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/lumosh-modules.XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        error = "cannot make a folder for the modules: " + std::string(std::strerror(errno));
        return false;
    }
    folder_ = pattern;
    runtime_dir_ = folder_ + "/run";
    log_ = folder_ + "/lumod.log";

    std::vector<std::string> words = lumod_command();
    int pipe_fds[2];
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) {
        error = "cannot make a pipe: " + std::string(std::strerror(errno));
        return false;
    }
    const int ready_write = ::fcntl(pipe_fds[1], F_DUPFD, 3); // without close-on-exec, for lumod
    ::close(pipe_fds[1]);
    for (const std::string &w : {std::string("--tree"), tree_path, std::string("--root"), std::to_string(root),
                                 std::string("--runtime-dir"), runtime_dir_, std::string("--timeout"),
                                 std::to_string(timeout_ms), std::string("--ready-fd"), std::to_string(ready_write)})
        words.push_back(w);
    if (!startup_path.empty()) {
        words.push_back("--startup");
        words.push_back(startup_path);
    }
    if (!config_dir.empty()) {
        words.push_back("--config-dir");
        words.push_back(config_dir);
    }
    std::vector<char *> argv;
    for (std::string &w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);

    std::fflush(nullptr);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // lumod ends with the session, even when the shell is killed; in a
        // process group of its own, a ^C at the shell's terminal is not for it.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        ::setpgid(0, 0);
        if (::getppid() != parent)
            ::_exit(0);
        const int log = ::open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const int none = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (log < 0 || none < 0)
            ::_exit(127);
        ::dup2(none, STDIN_FILENO);
        ::dup2(log, STDOUT_FILENO);
        ::dup2(log, STDERR_FILENO);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(ready_write);
    if (pid < 0) {
        ::close(pipe_fds[0]);
        error = "cannot start lumod: " + std::string(std::strerror(errno));
        return false;
    }
    pid_ = pid;
    const bool up = ready(pipe_fds[0]);
    ::close(pipe_fds[0]);
    if (!up) {
        const std::string said = last_line_of(log_);
        stop();
        error = "lumod (" + words[0] + ") did not start" + (said.empty() ? std::string() : ": " + said);
        return false;
    }
    return true;
}

void served_modules::stop()
{
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        bool ended = false;
        for (int waited = 0; waited < stop_wait_ms && !ended; waited += 10) {
            const pid_t r = ::waitpid(pid_, &status, WNOHANG);
            ended = r == pid_ || (r < 0 && errno != EINTR);
            if (!ended)
                ::usleep(10000);
        }
        if (!ended) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
        }
        pid_ = -1;
    }
    if (!folder_.empty()) {
        remove_folder(runtime_dir_);
        ::unlink(log_.c_str());
        ::rmdir(folder_.c_str());
        folder_.clear();
    }
}

} // namespace lumosh
