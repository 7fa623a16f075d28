// SPDX-License-Identifier: MIT
// The code that serves the commands that are the shell's own (its debug
// flags, notices to the terminal sessions), found by the Func_ID of the
// command's node; the modules serve the others.
#include "shell/handlers.hpp"

#include "common/printable.hpp"

#include <cstdio>
#include <cstdlib>

namespace lumosh {

namespace {

// The value of the first argument of type `type`, or null.
const void *argument(const matched_line &line, std::uint32_t type)
{
    const pinfo &info = line.info();
    for (unsigned i = 0; i < info.num_args && i < LUMO_PINFO_MAX_ARGS; ++i)
        if (info.args[i] && info.args[i]->type == type)
            return info.args[i]->value;
    return nullptr;
}

// The node of a debug keyword carries its flag bits as its token id.
int debug_flag(shell_state &, const command_call &call)
{
    const auto bits = static_cast<std::uint32_t>(call.view.token_id(call.line.last_node()));
    const std::uint32_t now = lumo_lib_debug_filter_get();
    lumo_lib_debug_filter_set(call.line.no_flag() ? now & ~bits : now | bits);
    return 0;
}

int send_notice(shell_state &s, const command_call &call)
{
    const char *text = text_argument(call.line);
    // The text's lexer refused controls in it; the user's name is the shell's option.
    const std::string notice =
        "\r\n*** Notice from " + lumo::tools::printable(s.user.name) + ": " + (text ? text : "") + "\r\n";
    unsigned reached = 0;
    const std::vector<std::string> terminals = notice_terminals();
    for (const std::string &t : terminals)
        reached += notify_session(t.c_str(), notice.c_str()) == 0;
    return lumo_buf_printf("Notice sent to %u of %zu terminal sessions\n", reached, terminals.size()) < 0;
}

struct named_handler {
    std::string_view name;
    handler fn;
};

constexpr named_handler handler_table[] = {
    {"debug_flag", debug_flag},
    {"send_notice", send_notice},
};

} // namespace

const char *text_argument(const matched_line &line)
{
    for (std::uint32_t t : {TYPE_LINE, TYPE_STRING})
        if (const void *v = argument(line, t))
            return static_cast<const char *>(v);
    return nullptr;
}

handler find_handler(std::string_view func_id)
{
    for (const auto &h : handler_table)
        if (h.name == func_id)
            return h.fn;
    return nullptr;
}

std::vector<std::string> notice_terminals()
{
    std::vector<std::string> names;
    if (const char *list = std::getenv("LUMOSH_NOTIFY_TTYS"); list && *list) {
        std::string_view rest = list;
        while (!rest.empty()) {
            const std::size_t comma = rest.find(',');
            if (comma != 0)
                names.emplace_back(rest.substr(0, comma));
            rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        }
        return names;
    }
    names.emplace_back("ttyS0");
    for (int i = 0; i <= 15; ++i)
        names.push_back("pts/" + std::to_string(i));
    return names;
}

} // namespace lumosh
