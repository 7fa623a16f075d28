// SPDX-License-Identifier: MIT
// The modules lumod has code for, one file each under modules/.
#pragma once

#include "served_command.hpp"

#include <string>
#include <string_view>

namespace lumod {

extern const module_handlers cli_module;   // the switch itself: clock, version, users, tree, debug flags
extern const module_handlers vsan_module;  // the VSAN database
extern const module_handlers cfg_module;   // the running configuration
extern const module_handlers ifmgr_module; // interfaces
extern const module_handlers zone_module;  // zones
extern const module_handlers snmp_module;  // settings kept as they were given
extern const module_handlers ntp_module;
extern const module_handlers ip_module;
extern const module_handlers vlan_module;

// A text from the user or a file, safe to show: control characters escaped.
std::string printable_text(std::string_view text);

} // namespace lumod
