// SPDX-License-Identifier: MIT
// Module cli: the commands of the switch itself: its clock, its version, the
// session's user, the command tree, and the debug flags of the session.
#include "modules/module_list.hpp"
#include "modules/printed.hpp"

#include "common/record_fields.hpp"

#include <cstring>

#ifndef LUMOD_VERSION
#define LUMOD_VERSION "unknown"
#endif

namespace lumod {

namespace {

using lumo::tools::field_view;

int show_clock(served_command &cmd)
{
    const long long us = lumo_time();
    if (us < 0) {
        cmd.refuse("The clock cannot be read");
        return 1;
    }
    const long long seconds = us / 1000000;
    return lumo_buf_printf("%02lld:%02lld.%06lld past the hour\n", seconds / 60, seconds % 60, us % 1000000) < 0;
}

int show_version(served_command &cmd)
{
    return lumo_buf_printf("lumod %s on liblumoboot %s, module %s\n", LUMOD_VERSION,
                           lumo_version(nullptr, nullptr, nullptr), cmd.module.name.c_str()) < 0;
}

int show_users(served_command &cmd)
{
    return lumo_buf_printf("%-16s %-12s %s\n%-16s %-12s %s\n", "User", "Session", "Terminal",
                           printable_text(field_view(cmd.info.username)).c_str(),
                           printable_text(field_view(cmd.info.session_id)).c_str(),
                           printable_text(field_view(cmd.info.vty_id)).c_str()) < 0;
}

int show_tree(served_command &cmd)
{
    int node = cmd.module.root;
    if (const char *name = cmd.text_argument()) {
        node = -1;
        for (std::size_t i = 0; i < cmd.module.tree.size() && node < 0; ++i)
            if (::strncmp(cmd.module.tree[i].NodeName, name, sizeof cmd.module.tree[i].NodeName) == 0)
                node = static_cast<int>(i);
        if (node < 0) {
            cmd.refuse("No node named '" + printable_text(name) + "'");
            return 1;
        }
    }
    // The library's dump as it is, but for the image's texts escaped.
    return print_captured(cmd, [&] { display_array_tree(cmd.module.tree.data(), node, 0); }, printed_as::escaped)
               ? 0
               : 1;
}

// The session's debug flags come with the command (pinfo debug_flag).
int show_debugging(served_command &cmd)
{
    lumo_lib_debug_filter_set(static_cast<std::uint32_t>(cmd.info.debug_flag));
    const std::size_t before = static_cast<std::size_t>(std::max(lumo_get_buf_len(), 0));
    if (!print_captured(cmd, lumo_lib_debug_filter_print))
        return 1;
    if (static_cast<std::size_t>(lumo_get_buf_len()) == before)
        return lumo_buf_printf("No debugging is on\n") < 0;
    return 0;
}

constexpr handler_entry handlers[] = {
    {"show_clock", 0, show_clock},
    {"show_version", 0, show_version},
    {"show_users", 0, show_users},
    {"show_tree", 0, show_tree},
    {"show_debugging", 0, show_debugging},
};

} // namespace

const module_handlers cli_module{"cli", handlers};

} // namespace lumod
