// SPDX-License-Identifier: MIT
// An execv that stands in for the fixed programs the session tests would start.
#include "fake_exec.hpp"
#include "support/read_file.hpp"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// Plain data only: the child reads these after fork.
char record_path[512];
// Overwritten for each program, unlike the record, so it holds the input of the last one that was
// asked to read.
char stdin_path[512];
fake_exec::plan armed;
bool active = false;

// The trailing slash is part of the match: "/kova/bin/lumo" is faked, while "/kovax/lumo" goes to
// the real execv.
bool faked(const char *path)
{
    return active && (std::strncmp(path, "/kova/", 6) == 0 || std::strncmp(path, "/lc/", 4) == 0);
}

// write may take only part of the text, so the loop goes on with the rest; on an error the
// remainder is dropped.
void put(int fd, const char *text, size_t n)
{
    while (n > 0) {
        const ssize_t w = write(fd, text, n);
        if (w <= 0)
            return;
        text += w;
        n -= static_cast<size_t>(w);
    }
}

} // namespace

// Record: for each program, the number of arguments, the path and the
// arguments, each ended by '\0'.
extern "C" int execv(const char *path, char *const argv[]) noexcept
{
    if (!faked(path)) {
        // RTLD_NEXT finds the execv that comes after this one in the search order; a plain call
        // would land here again.
        static auto real = reinterpret_cast<int (*)(const char *, char *const[])>(dlsym(RTLD_NEXT, "execv"));
        return real(path, argv);
    }
    int argc = 0;
    while (argv[argc])
        ++argc;
    char count[16];
    const int len = std::snprintf(count, sizeof count, "%d", argc);
    const int rec = open(record_path, O_WRONLY | O_APPEND | O_CREAT, 0600);
    // snprintf's length leaves out the '\0', so one is added: programs() splits the record at
    // those bytes.
    put(rec, count, static_cast<size_t>(len) + 1);
    put(rec, path, std::strlen(path) + 1);
    for (int i = 0; i < argc; ++i)
        put(rec, argv[i], std::strlen(argv[i]) + 1);
    close(rec);

    if (armed.read_stdin) {
        const int out = open(stdin_path, O_WRONLY | O_TRUNC | O_CREAT, 0600);
        char buf[512];
        ssize_t n;
        while ((n = read(0, buf, sizeof buf)) > 0)
            put(out, buf, static_cast<size_t>(n));
        close(out);
    }
    if (armed.say)
        put(1, armed.say, std::strlen(armed.say));

    switch (armed.how) {
    case fake_exec::ending::cannot_start:
        errno = ENOENT;
        return -1;
    case fake_exec::ending::signal:
        // A handled or ignored signal would not end the child, so the default action comes back
        // first.
        signal(armed.value, SIG_DFL);
        kill(getpid(), armed.value);
        _exit(99);
    case fake_exec::ending::sleep_then_exit: {
        // 300000000 ns is 0.3 s. An interrupted nanosleep stores the time left in t, so signals do
        // not lengthen the total sleep.
        timespec t{0, 300000000};
        while (nanosleep(&t, &t) != 0) {
        }
        _exit(armed.value);
    }
    case fake_exec::ending::exit_code:
        break;
    }
    _exit(armed.value);
}

namespace lumo::test::fake_exec {

void arm(const std::string &dir, const plan &p)
{
    std::snprintf(record_path, sizeof record_path, "%s/exec-record", dir.c_str());
    std::snprintf(stdin_path, sizeof stdin_path, "%s/exec-stdin", dir.c_str());
    // The record is opened with O_APPEND, so an old one must go or its programs would be listed
    // again.
    unlink(record_path);
    unlink(stdin_path);
    armed = p;
    active = true;
}

void disarm() { active = false; }

std::vector<started> programs()
{
    std::vector<started> result;
    const std::string all = lumo::test::read_file(record_path);
    size_t pos = 0;
    // Takes the text up to the next '\0'; without one it takes the rest and moves pos to the end,
    // which stops the loop.
    auto field = [&] {
        const size_t z = all.find('\0', pos);
        std::string f = all.substr(pos, z - pos);
        pos = z == std::string::npos ? all.size() : z + 1;
        return f;
    };
    while (pos < all.size()) {
        const int argc = std::atoi(field().c_str());
        started s;
        s.path = field();
        for (int i = 0; i < argc; ++i)
            s.argv.push_back(field());
        result.push_back(s);
    }
    return result;
}

std::string stdin_seen() { return lumo::test::read_file(stdin_path); }

} // namespace lumo::test::fake_exec
