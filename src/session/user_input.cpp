// The line is read straight from descriptor 0, one byte at a time, rather than
// through the stdio stream: a stream would read ahead past the newline, and the
// lines it had buffered would be invisible to the readiness wait, which would
// then sit out the time limit while an answer is already there. Reading byte by
// byte also lets the time limit cover a line that is still arriving.
#include "lumoboot/input.h"

#include <sys/select.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>
#include <string>

int32_t *cmd_baby_mode_p = nullptr;

namespace {

constexpr int input_fd = 0;

int64_t monotonic_ns()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// One limit for the whole call, fixed when the call starts.
class time_limit {
public:
    explicit time_limit(int32_t seconds)
        : limited_(seconds > 0), end_ns_(limited_ ? monotonic_ns() + int64_t{seconds} * 1000000000 : 0)
    {
    }

    // Waits until descriptor 0 is readable or the time that is left is over;
    // returns select's result (1 readable, 0 time up, -1 failed). A signal
    // does not end the wait early.
    int wait_readable() const
    {
        for (;;) {
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(input_fd, &readable);
            timeval left{};
            if (limited_) {
                const int64_t ns = end_ns_ - monotonic_ns();
                const int64_t us = ns > 0 ? ns / 1000 : 0;
                left.tv_sec = static_cast<time_t>(us / 1000000);
                left.tv_usec = static_cast<suseconds_t>(us % 1000000);
            }
            const int rc = select(input_fd + 1, &readable, nullptr, nullptr, limited_ ? &left : nullptr);
            if (rc >= 0 || errno != EINTR)
                return rc;
        }
    }

    bool limited() const { return limited_; }

private:
    bool limited_;
    int64_t end_ns_;
};

enum class read_outcome { line, end_of_input, timed_out };

struct input_line {
    std::string text;   // up to the newline, without it
    bool cut = false;   // memory ran out: the line was longer than what is kept
    long bytes = 0;     // bytes read, newline included
};

// Reads the rest of one line; the caller has seen descriptor 0 readable.
read_outcome read_line(const time_limit &limit, input_line &line)
{
    bool must_wait = false;
    for (;;) {
        if (must_wait) {
            const int rc = limit.wait_readable();
            if (rc == 0)
                return read_outcome::timed_out;
            if (rc < 0)
                return line.bytes > 0 ? read_outcome::line : read_outcome::end_of_input;
        }
        char c = 0;
        const ssize_t n = read(input_fd, &c, 1);
        if (n == 1) {
            ++line.bytes;
            if (c == '\n')
                return read_outcome::line;
            if (!line.cut) {
                try {
                    line.text.push_back(c);
                } catch (const std::bad_alloc &) {
                    line.cut = true;
                }
            }
            must_wait = limit.limited();
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            must_wait = true;
            continue;
        }
        // End of input, or an error that no retry will mend. A last line
        // without its newline still counts, as it would for getline.
        return line.bytes > 0 ? read_outcome::line : read_outcome::end_of_input;
    }
}

void fill(char *dest, int32_t size, const char *text)
{
    if (size < 1)
        return;
    const auto n = static_cast<size_t>(size);
    std::strncpy(dest, text ? text : "", n);
    dest[n - 1] = '\0';
}

} // namespace

extern "C" LUMO_API int lumo_user_input_get(const user_input_request *request, char *dest) noexcept
{
    if (cmd_baby_mode_p && *cmd_baby_mode_p == 0)
        return 0;
    if (!request || !dest)
        return -1;
    if (request->max_len > LUMO_USER_INPUT_MAX_LEN) {
        if (request->debug)
            std::printf("Max length too high\n");
        return LUMO_USER_INPUT_ERR_MAX_LEN;
    }

    const time_limit limit(request->timeout);
    for (;;) {
        std::printf("%s", request->prompt ? request->prompt : "");
        std::fflush(stdout);

        const int rc = limit.wait_readable();
        if (request->debug)
            std::printf("Select returned with status %d\n", rc);
        if (rc <= 0)
            break;

        input_line line;
        const read_outcome outcome = read_line(limit, line);
        if (outcome == read_outcome::timed_out)
            break;
        if (outcome == read_outcome::end_of_input) {
            if (request->debug)
                std::printf("getline return value = %d\n", -1);
            break;
        }
        const char *text = line.text.c_str();
        if (request->debug) {
            std::printf("Input:%s:\n", text);
            std::printf("getline return value = %ld\n", line.bytes);
        }

        if (line.cut || static_cast<int64_t>(std::strlen(text)) > int64_t{request->max_len} - 1) {
            std::printf("Input string too long\n");
            continue;
        }
        if (request->validate && request->validate(text) != 1)
            continue;
        fill(dest, request->max_len, *text ? text : request->default_str);
        return 0;
    }
    // Time is up or input has ended: no line was entered.
    fill(dest, request->max_len, request->default_str);
    return 0;
}
