// SPDX-License-Identifier: MIT
// Modules snmp, ntp, ip and vlan: settings without a show command of their
// own, kept as they were given (the command text) and taken back by their
// "no" form. What a real module does with them (reach a server, program a
// port) is not the stand-in's.
#include "modules/module_list.hpp"

#include "common/record_fields.hpp"

#include <cstring>
#include <set>
#include <string>

namespace lumod {

namespace {

std::set<std::string> &settings()
{
    static std::set<std::string> s;
    return s;
}

int remember_setting(served_command &cmd)
{
    std::string text(lumo::tools::field_view(cmd.info.ascii_cmd));
    if (!cmd.info.no_flag) {
        settings().insert(text);
        return 0;
    }
    if (text.rfind("no ", 0) == 0)
        text.erase(0, 3);
    if (settings().erase(text) == 0) {
        cmd.refuse("No such setting: " + printable_text(text));
        return 1;
    }
    return 0;
}

constexpr handler_entry snmp_handlers[] = {{"snmp_config", 0, remember_setting}};
constexpr handler_entry ntp_handlers[] = {{"ntp_config", 0, remember_setting}};
constexpr handler_entry ip_handlers[] = {{"ip_config", 0, remember_setting}, {"ipv6_config", 0, remember_setting}};
constexpr handler_entry vlan_handlers[] = {{"vlan_config", 0, remember_setting}};

} // namespace

const module_handlers snmp_module{"snmp", snmp_handlers};
const module_handlers ntp_module{"ntp", ntp_handlers};
const module_handlers ip_module{"ip", ip_handlers};
const module_handlers vlan_module{"vlan", vlan_handlers};

} // namespace lumod
