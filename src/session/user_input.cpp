// SPDX-License-Identifier: MIT
// Prompted input. A line is kept only as far as it can be accepted: a longer
// one is read to its end (so the next attempt starts on the next line) but
// its excess is dropped, so memory stays fixed however long a line is or
// however much input keeps arriving. The time limit ends the call once it has
// run out, whatever is still arriving.
#include "lumoboot/input.h"

#include "session/line_source.hpp"

#include <array>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

int32_t *cmd_baby_mode_p = nullptr;

namespace {

using lumo::session::line_source;
using lumo::session::time_limit;

enum class read_outcome { line, end_of_input, timed_out };

struct input_line {
    // The first characters of the line, as many as any request accepts, so
    // that a kept line is too long exactly when `length` is.
    std::array<char, LUMO_USER_INPUT_MAX_LEN + 1> kept{};
    std::size_t kept_length = 0;
    std::int64_t length = 0; // characters before the newline
    std::int64_t bytes = 0;  // bytes read, newline included

    void add(std::string_view part)
    {
        const std::size_t room = kept.size() - 1 - kept_length;
        const std::size_t n = part.size() < room ? part.size() : room;
        part.copy(kept.data() + kept_length, n);
        kept_length += n;
        kept[kept_length] = '\0';
        length += static_cast<std::int64_t>(part.size());
    }
};

// Reads the rest of one line; the caller has seen input ready.
read_outcome read_line(line_source &input, const time_limit &limit, input_line &line)
{
    for (;;) {
        switch (input.fill(limit)) {
        case line_source::fill_result::data:
            break;
        case line_source::fill_result::time_up:
            return read_outcome::timed_out;
        case line_source::fill_result::end_of_input:
        case line_source::fill_result::failed:
            // A last line without its newline still counts, as it would for getline.
            return line.bytes > 0 ? read_outcome::line : read_outcome::end_of_input;
        }
        const std::string_view block = input.window();
        const std::size_t newline = block.find('\n');
        const std::size_t used = newline == std::string_view::npos ? block.size() : newline + 1;
        line.add(block.substr(0, newline == std::string_view::npos ? block.size() : newline));
        line.bytes += static_cast<std::int64_t>(used);
        if (!input.consume(used))
            return read_outcome::line;
        if (newline != std::string_view::npos)
            return read_outcome::line;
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
    line_source input;
    for (;;) {
        std::printf("%s", request->prompt ? request->prompt : "");
        std::fflush(stdout);

        const int rc = input.wait(limit);
        if (request->debug)
            std::printf("Select returned with status %d\n", rc);
        if (rc <= 0)
            break;

        input_line line;
        const read_outcome outcome = read_line(input, limit, line);
        if (outcome == read_outcome::timed_out)
            break;
        if (outcome == read_outcome::end_of_input) {
            if (request->debug)
                std::printf("getline return value = %d\n", -1);
            break;
        }
        // A line cut at its first zero byte, as a C text of it would be.
        const char *text = line.kept.data();
        if (request->debug) {
            std::printf("Input:%s:\n", text);
            std::printf("getline return value = %" PRId64 "\n", line.bytes);
        }

        if (line.length > int64_t{request->max_len} - 1) {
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
