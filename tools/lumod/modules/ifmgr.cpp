// SPDX-License-Identifier: MIT
// Module ifmgr: the interfaces: their administrative state, speed, port
// mode and description, set in interface configuration mode, shown by
// show interface, and their counters.
#include "modules/interface_names.hpp"
#include "modules/module_list.hpp"

#include "ifx.h"

#include <strings.h>

#include <map>
#include <string>
#include <vector>

namespace lumod {

namespace {

struct interface_state {
    bool shutdown = true;
    std::int32_t speed = 0; // Mbit/s; 0: auto
    std::string mode = "auto";
    std::string description;
    long long counters_cleared_us = -1; // lumo_time of the last clear; -1: never
};

std::map<std::uint32_t, interface_state> &interfaces()
{
    static std::map<std::uint32_t, interface_state> table;
    return table;
}

// Runs `change` on every interface the command names (in interface
// configuration mode: those of the mode).
template <class Change>
int for_each_interface(served_command &cmd, Change change)
{
    std::vector<std::uint32_t> ports;
    if (!interfaces_of(cmd, ports))
        return 1;
    if (ports.empty()) {
        cmd.refuse("No interface given");
        return 1;
    }
    for (std::uint32_t p : ports)
        change(interfaces()[p]);
    return 0;
}

int intf_shutdown(served_command &cmd)
{
    const bool down = !cmd.info.no_flag;
    return for_each_interface(cmd, [&](interface_state &s) { s.shutdown = down; });
}

int intf_speed(served_command &cmd)
{
    const auto *speed = static_cast<const std::int32_t *>(cmd.argument(TYPE_INT));
    const std::int32_t value = cmd.info.no_flag || !speed ? 0 : *speed;
    return for_each_interface(cmd, [&](interface_state &s) { s.speed = value; });
}

int intf_mode(served_command &cmd)
{
    std::string mode = "auto";
    if (!cmd.info.no_flag) {
        const char *given = cmd.text_argument();
        if (!given || (::strcasecmp(given, "E") != 0 && ::strcasecmp(given, "F") != 0 &&
                       ::strcasecmp(given, "auto") != 0)) {
            cmd.refuse("The port mode is E, F or auto");
            return 1;
        }
        mode = ::strcasecmp(given, "auto") == 0 ? "auto" : std::string(1, static_cast<char>(given[0] & ~0x20));
    }
    return for_each_interface(cmd, [&](interface_state &s) { s.mode = mode; });
}

int intf_description(served_command &cmd)
{
    const char *text = cmd.info.no_flag ? nullptr : cmd.text_argument();
    const std::string description = text ? text : "";
    return for_each_interface(cmd, [&](interface_state &s) { s.description = description; });
}

std::string speed_text(std::int32_t speed) { return speed ? std::to_string(speed) : std::string("auto"); }

// The interfaces a show command is about: those it names, else every one
// configured.
bool shown_interfaces(served_command &cmd, std::vector<std::uint32_t> &ports)
{
    if (!interfaces_of(cmd, ports))
        return false;
    // Port channels and the management port are named by number.
    const auto *number = static_cast<const std::int32_t *>(cmd.argument(TYPE_INT));
    if (ports.empty() && number && cmd.has_keyword("port-channel"))
        ports.push_back(IFX_NUMBERED_INDEX(IFX_TYPE_PORT_CHANNEL, static_cast<std::uint32_t>(*number)));
    if (ports.empty() && number && cmd.has_keyword("mgmt"))
        ports.push_back(IFX_NUMBERED_INDEX(IFX_TYPE_MGMT, static_cast<std::uint32_t>(*number)));
    if (ports.empty() && !number)
        for (const auto &[index, state] : interfaces())
            ports.push_back(index);
    return true;
}

int show_interface(served_command &cmd)
{
    std::vector<std::uint32_t> ports;
    if (!shown_interfaces(cmd, ports))
        return 1;
    if (ports.empty())
        return lumo_buf_printf("No interface is configured\n") < 0;
    if (cmd.has_keyword("brief")) {
        lumo_buf_printf("%-16s %-8s %-6s %s\n", "Interface", "Status", "Mode", "Speed");
        for (std::uint32_t p : ports) {
            const interface_state &s = interfaces()[p];
            lumo_buf_printf("%-16s %-8s %-6s %s\n", interface_name(p).c_str(), s.shutdown ? "down" : "up",
                            s.mode.c_str(), speed_text(s.speed).c_str());
        }
        return 0;
    }
    for (std::uint32_t p : ports) {
        const interface_state &s = interfaces()[p];
        lumo_buf_printf("%s is %s\n    Port mode is %s, speed is %s\n", interface_name(p).c_str(),
                        s.shutdown ? "down (administratively down)" : "up", s.mode.c_str(),
                        speed_text(s.speed).c_str());
        if (!s.description.empty())
            lumo_buf_printf("    Description: %s\n", printable_text(s.description).c_str());
    }
    return 0;
}

int show_intf_counters(served_command &cmd)
{
    std::vector<std::uint32_t> ports;
    if (!shown_interfaces(cmd, ports))
        return 1;
    for (std::uint32_t p : ports) {
        const interface_state &s = interfaces()[p];
        lumo_buf_printf("%s\n    0 frames input, 0 frames output\n", interface_name(p).c_str());
        if (cmd.has_keyword("detailed"))
            lumo_buf_printf("    0 errors, 0 discards\n");
        if (s.counters_cleared_us < 0)
            lumo_buf_printf("    counters never cleared\n");
        else
            lumo_buf_printf("    counters cleared %lld s past the hour\n", s.counters_cleared_us / 1000000);
    }
    return 0;
}

int clear_intf_counters(served_command &cmd)
{
    const long long now = lumo_time();
    if (cmd.has_keyword("all")) {
        for (auto &[index, state] : interfaces())
            state.counters_cleared_us = now;
        return 0;
    }
    return for_each_interface(cmd, [&](interface_state &s) { s.counters_cleared_us = now; });
}

constexpr handler_entry handlers[] = {
    {"intf_shutdown", 0, intf_shutdown},
    // One Func_ID, told apart by the CMI message type, as the tree gives them.
    {"intf_switchport", 1, intf_speed},
    {"intf_switchport", 2, intf_mode},
    {"intf_description", 0, intf_description},
    {"show_interface", 0, show_interface},
    {"show_intf_counters", 0, show_intf_counters},
    {"clear_intf_counters", 0, clear_intf_counters},
};

} // namespace

const module_handlers ifmgr_module{"ifmgr", handlers};

} // namespace lumod
