// SPDX-License-Identifier: MIT
// The code that serves lumosh's commands, found by the Func_ID of the command's node.
#include "shell/handlers.hpp"

#include "input/line_reader.hpp"

#include "common/config_reading.hpp"
#include "common/printable.hpp"
#include "common/stdout_capture.hpp"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>

#ifndef LUMOSH_VERSION
#define LUMOSH_VERSION "unknown"
#endif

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
    const char *path = text_argument(call.line);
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

// The first node of that name; a name longer than the field is compared by
// as much of it as the field holds.
std::optional<node_id> node_named(const tree_view &view, std::string_view name)
{
    name = name.substr(0, sizeof(array_tree_node::NodeName));
    for (std::size_t i = 0; i < view.size(); ++i)
        if (view.name(static_cast<node_id>(i)) == name)
            return static_cast<node_id>(i);
    return std::nullopt;
}

int show_tree(shell_state &, const command_call &call)
{
    node_id node = call.view.root();
    if (const char *name = text_argument(call.line)) {
        const std::optional<node_id> named = node_named(call.view, name);
        if (!named) {
            refuse("No node named '" + lumo::tools::printable(name) + "'");
            return 1;
        }
        node = *named;
    }
    std::string dump;
    if (!printed_by([&] { display_array_tree(call.view.image().data(), node, 0); }, dump))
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
