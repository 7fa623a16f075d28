// SPDX-License-Identifier: MIT
// The modules lumod has code for, and their handlers by Func_ID and CMI
// message type.
#include "module_server.hpp"
#include "modules/module_list.hpp"

#include "common/printable.hpp"

namespace lumod {

namespace {

const module_handlers *const known[] = {&cli_module,   &vsan_module, &cfg_module, &ifmgr_module, &zone_module,
                                        &snmp_module, &ntp_module,  &ip_module,  &vlan_module};

} // namespace

const module_handlers *module_code(std::string_view name)
{
    for (const module_handlers *m : known)
        if (m->module == name)
            return m;
    return nullptr;
}

handler_fn find_handler(const module_handlers &code, std::string_view func_id, std::int32_t cmi_msg_type)
{
    for (const handler_entry &h : code.handlers)
        if (h.func_id == func_id && h.cmi_msg_type == cmi_msg_type)
            return h.fn;
    return nullptr;
}

std::string printable_text(std::string_view text) { return lumo::tools::printable(text); }

} // namespace lumod
