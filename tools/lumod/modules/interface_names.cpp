// SPDX-License-Identifier: MIT
// Interfaces of a command's arguments, and their names.
#include "modules/interface_names.hpp"

#include "ifx.h"

namespace lumod {

bool interfaces_of(served_command &cmd, std::vector<std::uint32_t> &out)
{
    out.clear();
    const auto add_range = [&](std::uint32_t first, std::uint32_t last) {
        if (last < first || last - first >= max_interfaces_at_once ||
            out.size() + (last - first) >= max_interfaces_at_once) {
            cmd.refuse("A range of " + interface_name(first) + " to " + interface_name(last) +
                       " is not one of at most " + std::to_string(max_interfaces_at_once) + " interfaces");
            return false;
        }
        for (std::uint32_t i = first;; ++i) {
            out.push_back(i);
            if (i == last)
                return true;
        }
    };
    const pinfo &info = cmd.info;
    for (unsigned a = 0; a < info.num_args && a < LUMO_PINFO_MAX_ARGS; ++a) {
        const pinfo_arg *arg = info.args[a];
        if (!arg || !arg->value)
            continue;
        if (arg->type == TYPE_INTERFACE) {
            out.push_back(static_cast<const intf *>(arg->value)->ifindex);
        } else if (arg->type == TYPE_INTERFACE_RANGE) {
            const auto *r = static_cast<const intf_range *>(arg->value);
            for (std::uint32_t p = 0; p < r->count && p < LUMO_INTF_RANGE_PAIRS; ++p)
                if (!add_range(r->range[p].first, r->range[p].last))
                    return false;
        }
    }
    return true;
}

std::string interface_name(std::uint32_t ifindex)
{
    char text[1024] = "";
    ifx_to_text(text, ifindex);
    return text;
}

} // namespace lumod
