// SPDX-License-Identifier: MIT
// Module zone: zones of each VSAN and their members (port world-wide names
// with an optional LUN, FC IDs, interfaces). Entering a zone's mode creates
// the zone; its members are added in that mode, whose command carries the
// zone's name and VSAN.
#include "modules/interface_names.hpp"
#include "modules/module_list.hpp"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace lumod {

namespace {

using zone_key = std::pair<int, std::string>; // VSAN, name

std::map<zone_key, std::vector<std::string>> &zones()
{
    static std::map<zone_key, std::vector<std::string>> z;
    return z;
}

// The zone a command is about: its STRING (the name) and VSAN arguments.
bool zone_of(served_command &cmd, zone_key &key)
{
    const char *name = static_cast<const char *>(cmd.argument(TYPE_STRING));
    const auto *vsan = static_cast<const std::int32_t *>(cmd.argument(TYPE_VSAN));
    if (!name || !vsan) {
        cmd.refuse("No zone name and VSAN given");
        return false;
    }
    key = {*vsan, name};
    return true;
}

std::string colon_hex(const unsigned char *bytes, std::size_t n)
{
    std::string out;
    char two[4];
    for (std::size_t i = 0; i < n; ++i) {
        std::snprintf(two, sizeof two, "%02x", bytes[i]);
        out.append(i ? ":" : "").append(two);
    }
    return out;
}

// The members the command names, as show zone lists them.
bool members_of(served_command &cmd, std::vector<std::string> &out)
{
    out.clear();
    if (const auto *wwn = static_cast<const unsigned char *>(cmd.argument(TYPE_WWN))) {
        std::string m = "pwwn " + colon_hex(wwn, 8);
        if (const auto *lun = static_cast<const unsigned char *>(cmd.argument(TYPE_LUN)))
            m += " lun 0x" + colon_hex(lun, 8);
        out.push_back(m);
    } else if (const auto *fcid = static_cast<const unsigned char *>(cmd.argument(TYPE_FC_ID))) {
        char text[16];
        // Four bytes, big-endian, of a 24-bit address.
        std::snprintf(text, sizeof text, "0x%02x%02x%02x", fcid[1], fcid[2], fcid[3]);
        out.push_back(std::string("fcid ") + text);
    } else {
        std::vector<std::uint32_t> ports;
        if (!interfaces_of(cmd, ports))
            return false;
        for (std::uint32_t p : ports)
            out.push_back("interface " + interface_name(p));
    }
    if (out.empty())
        cmd.refuse("No member given");
    return !out.empty();
}

int zone_config(served_command &cmd)
{
    zone_key key;
    if (!zone_of(cmd, key))
        return 1;
    if (cmd.info.no_flag) {
        if (zones().erase(key) == 0) {
            cmd.refuse("Zone " + printable_text(key.second) + " does not exist in VSAN " + std::to_string(key.first));
            return 1;
        }
        return 0;
    }
    zones()[key];
    return 0;
}

// The LUN keyword of "member pwwn WWN lun LUN" ends in the node that serves.
int zone_member(served_command &cmd)
{
    zone_key key;
    std::vector<std::string> members;
    if (!zone_of(cmd, key) || !members_of(cmd, members))
        return 1;
    std::vector<std::string> &list = zones()[key];
    for (const std::string &m : members) {
        const auto at = std::find(list.begin(), list.end(), m);
        if (cmd.info.no_flag && at == list.end()) {
            cmd.refuse("Zone " + printable_text(key.second) + " has no member " + m);
            return 1;
        }
        if (cmd.info.no_flag)
            list.erase(at);
        else if (at == list.end())
            list.push_back(m);
    }
    return 0;
}

int show_zone(served_command &cmd)
{
    if (cmd.has_keyword("active"))
        return lumo_buf_printf("No zone set is active, so no zone is\n") < 0;
    const char *name = static_cast<const char *>(cmd.argument(TYPE_STRING));
    const auto *vsan = static_cast<const std::int32_t *>(cmd.argument(TYPE_VSAN));
    bool any = false;
    for (const auto &[key, members] : zones()) {
        if (!lumo_is_vsan_allowed(&cmd.vsans, key.first) || (name && key.second != name) ||
            (vsan && key.first != *vsan))
            continue;
        any = true;
        lumo_buf_printf("zone name %s vsan %d\n", printable_text(key.second).c_str(), key.first);
        for (const std::string &m : members)
            lumo_buf_printf("  %s\n", m.c_str());
    }
    if (!any)
        return lumo_buf_printf("No zone is configured\n") < 0;
    return 0;
}

int show_zoneset(served_command &) { return lumo_buf_printf("No zone set is configured\n") < 0; }

constexpr handler_entry handlers[] = {
    {"zone_config", 0, zone_config},
    {"zone_member", 0, zone_member},
    {"show_zone", 0, show_zone},
    {"show_zoneset", 0, show_zoneset},
};

} // namespace

const module_handlers zone_module{"zone", handlers};

} // namespace lumod
