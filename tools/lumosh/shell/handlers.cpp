// SPDX-License-Identifier: MIT
// The code that serves lumosh's commands, found by the Func_ID of the command's node.
#include "shell/handlers.hpp"

#include "common/config_reading.hpp"
#include "input/line_reader.hpp"
#include "common/printable.hpp"
#include "common/stdout_capture.hpp"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#ifndef LUMOSH_VERSION
#define LUMOSH_VERSION "unknown"
#endif

namespace lumosh {

namespace {

// The value of the first argument of type `type`, or null.
const void *argument(const command_call &call, std::uint32_t type)
{
    for (unsigned i = 0; call.info && i < call.info->num_args && i < LUMO_PINFO_MAX_ARGS; ++i)
        if (call.info->args[i] && call.info->args[i]->type == type)
            return call.info->args[i]->value;
    return nullptr;
}

const char *text_argument(const command_call &call)
{
    for (std::uint32_t t : {TYPE_LINE, TYPE_STRING})
        if (const void *v = argument(call, t))
            return static_cast<const char *>(v);
    return nullptr;
}

void refuse(const std::string &message)
{
    std::fflush(stdout);
    std::fprintf(stderr, "%% %s\n", message.c_str());
}

// What a library function prints straight to standard output, collected so
// that it can go through the capture; false (reported) when it cannot be.
bool printed_by(const std::function<void()> &print, std::string &printed)
{
    std::string error;
    if (lumo::tools::capture_stdout(print, printed, error))
        return true;
    refuse(error);
    return false;
}

int show_permitted_vsans(shell_state &s, const command_call &)
{
    return lumo_print_vsan_mask(&s.user.vsans) < 0 ? 1 : 0;
}

int show_running(shell_state &s, const command_call &)
{
    if (!s.config_loaded) {
        refuse("No configuration: start lumosh with --config FILE");
        return 1;
    }
    return lumo_buf_printf("%s", s.config_text.c_str()) < 0 ? 1 : 0;
}

int show_running_diff(shell_state &s, const command_call &call)
{
    if (!s.config_loaded) {
        refuse("No configuration: start lumosh with --config FILE");
        return 1;
    }
    const char *path = text_argument(call);
    std::string other, error;
    if (!path || !lumo::tools::read_config_text(path, other, error)) {
        refuse(lumo::tools::printable(path ? path : "") + ": " + error);
        return 1;
    }
    std::string diff;
    if (!printed_by([&] { lumo_diff(s.config_text.c_str(), other.c_str()); }, diff))
        return 1;
    return lumo_buf_printf("%s", diff.c_str()) < 0 ? 1 : 0;
}

int show_clock(shell_state &, const command_call &)
{
    const long long us = lumo_time();
    if (us < 0) {
        refuse("The clock cannot be read");
        return 1;
    }
    const long long seconds = us / 1000000;
    return lumo_buf_printf("%02lld:%02lld.%06lld past the hour\n", seconds / 60, seconds % 60, us % 1000000) < 0;
}

int show_version(shell_state &, const command_call &)
{
    return lumo_buf_printf("lumosh %s, line editing %s\n", LUMOSH_VERSION,
                           line_editing_built_in() ? "built in (libedit)" : "not built in") < 0;
}

int show_users(shell_state &s, const command_call &)
{
    return lumo_buf_printf("%-16s %-12s %s\n%-16s %-12s %s\n", "User", "Session", "Terminal", s.user.name.c_str(),
                           s.session_id.c_str(), s.vty_id.c_str()) < 0;
}

int show_tree(shell_state &s, const command_call &call)
{
    int node = s.tree.root;
    if (const char *name = text_argument(call)) {
        node = -1;
        for (std::size_t i = 0; i < s.tree.nodes.size() && node < 0; ++i)
            if (::strncmp(s.tree.nodes[i].NodeName, name, sizeof s.tree.nodes[i].NodeName) == 0)
                node = static_cast<int>(i);
        if (node < 0) {
            refuse("No node named '" + lumo::tools::printable(name) + "'");
            return 1;
        }
    }
    std::string dump;
    if (!printed_by([&] { display_array_tree(s.tree.nodes.data(), node, 0); }, dump))
        return 1;
    return lumo_buf_printf("%s", dump.c_str()) < 0;
}

int show_debugging(shell_state &, const command_call &)
{
    std::string listing;
    if (!printed_by(lumo_lib_debug_filter_print, listing))
        return 1;
    if (listing.empty())
        return lumo_buf_printf("No debugging is on\n") < 0;
    return lumo_buf_printf("%s", listing.c_str()) < 0;
}

// The node of a debug keyword carries its flag bits as its token id.
int debug_flag(shell_state &s, const command_call &call)
{
    const auto bits = static_cast<std::uint32_t>(lumo_get_be32(s.tree.nodes[static_cast<std::size_t>(call.node)].token_id));
    const std::uint32_t now = lumo_lib_debug_filter_get();
    lumo_lib_debug_filter_set(call.info && call.info->no_flag ? now & ~bits : now | bits);
    return 0;
}

int send_notice(shell_state &s, const command_call &call)
{
    const char *text = text_argument(call);
    const std::string notice = "\r\n*** Notice from " + s.user.name + ": " + (text ? text : "") + "\r\n";
    unsigned reached = 0;
    const std::vector<std::string> terminals = notice_terminals();
    for (const std::string &t : terminals)
        reached += notify_session(t.c_str(), notice.c_str()) == 0;
    return lumo_buf_printf("Notice sent to %u of %zu terminal sessions\n", reached, terminals.size()) < 0;
}

int answer_is_yes_or_no(const char *line)
{
    static const char *const answers[] = {"", "y", "yes", "n", "no"};
    for (const char *a : answers)
        if (::strcasecmp(line, a) == 0)
            return 1;
    return 0;
}

int write_erase(shell_state &s, const command_call &)
{
    user_input_request req{};
    req.prompt = "This erases the configuration of this session. Continue? (yes/no) [no] ";
    req.default_str = "no";
    req.max_len = 8;
    req.timeout = 30;
    req.validate = answer_is_yes_or_no;
    char answer[8] = "";
    std::fflush(stdout);
    if (lumo_user_input_get(&req, answer) != 0)
        return 1;
    if (answer[0] != 'y' && answer[0] != 'Y') {
        // The answer may have come by timeout or the end of input, without a newline.
        lumo_buf_printf("\nErase cancelled\n");
        return 1;
    }
    s.config_text.clear();
    return lumo_buf_printf("Configuration erased\n") < 0;
}

int mode_exit(shell_state &s, const command_call &)
{
    if (s.modes.size() > 1)
        s.modes.pop_back();
    else
        s.quit = true;
    return 0;
}

int mode_end(shell_state &s, const command_call &)
{
    s.modes.resize(1);
    return 0;
}

int mode_do(shell_state &s, const command_call &call)
{
    const char *line = text_argument(call);
    return s.run_at_top ? s.run_at_top(line ? line : "") : 1;
}

// Entering a mode is the shell's own work; these only name it.
int enter_mode(shell_state &, const command_call &) { return 0; }

struct named_handler {
    std::string_view name;
    handler fn;
};

constexpr named_handler handler_table[] = {
    {"show_permitted_vsans", show_permitted_vsans},
    {"show_running", show_running},
    {"show_running_diff", show_running_diff},
    {"show_clock", show_clock},
    {"show_version", show_version},
    {"show_users", show_users},
    {"show_tree", show_tree},
    {"show_debugging", show_debugging},
    {"debug_flag", debug_flag},
    {"send_notice", send_notice},
    {"write_erase", write_erase},
    {"mode_exit", mode_exit},
    {"mode_end", mode_end},
    {"mode_do", mode_do},
    {"config_mode", enter_mode},
    {"vsan_db_mode", enter_mode},
    {"zone_config", enter_mode},
};

} // namespace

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
