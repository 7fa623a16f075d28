// SPDX-License-Identifier: MIT
// The commands the shell asks the user to confirm.
#include "shell/confirmations.hpp"

#include "input/interruption.hpp"

#include <lumoboot.h>

#include <strings.h>

#include <cstdio>

namespace lumosh {

namespace {

struct question {
    std::string_view func_id;
    const char *prompt;
    const char *cancelled; // printed on a "no"
};

constexpr question questions[] = {
    {"write_erase", "This erases the running configuration. Continue? (yes/no) [no] ", "Erase cancelled"},
};

int answer_is_yes_or_no(const char *line)
{
    static const char *const answers[] = {"", "y", "yes", "n", "no"};
    for (const char *a : answers)
        if (::strcasecmp(line, a) == 0)
            return 1;
    return 0;
}

} // namespace

confirmation confirm(std::string_view func_id, std::string &said)
{
    for (const question &q : questions) {
        if (q.func_id != func_id)
            continue;
        user_input_request req{};
        req.prompt = q.prompt;
        req.default_str = "no";
        req.max_len = 8;
        req.timeout = 30;
        req.validate = answer_is_yes_or_no;
        char answer[8] = "";
        std::fflush(stdout);
        {
            // Ctrl-C cancels, as it abandons a line at the prompt.
            const interrupt_answers_default on_interrupt;
            const bool yes = lumo_user_input_get(&req, answer) == 0 && (answer[0] == 'y' || answer[0] == 'Y');
            if (on_interrupt.interrupted())
                clear_interrupt();
            else if (yes)
                return confirmation::yes;
        }
        // The answer may have come by timeout or the end of input, without a newline.
        said = std::string("\n") + q.cancelled + "\n";
        return confirmation::no;
    }
    return confirmation::not_asked;
}

} // namespace lumosh
