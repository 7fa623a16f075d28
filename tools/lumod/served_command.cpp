// SPDX-License-Identifier: MIT
// The served command's questions about its arguments and nodes.
#include "served_command.hpp"

#include "common/record_fields.hpp"

#include <cstring>

namespace lumod {

void served_command::refuse(std::string_view text)
{
    message.append("% ").append(text).append("\n");
}

const void *served_command::argument(std::uint32_t type) const
{
    for (unsigned i = 0; i < info.num_args && i < LUMO_PINFO_MAX_ARGS; ++i)
        if (info.args[i] && info.args[i]->type == type)
            return info.args[i]->value;
    return nullptr;
}

const char *served_command::text_argument() const
{
    for (std::uint32_t t : {TYPE_LINE, TYPE_STRING})
        if (const void *v = argument(t))
            return static_cast<const char *>(v);
    return nullptr;
}

bool served_command::has_keyword(std::string_view token) const
{
    for (std::size_t i = command_start; i < path.size(); ++i) {
        const array_tree_node &n = module.tree[path[i]];
        if (lumo_get_be16(n.num_params) == 0 && lumo::tools::field_view(n.Token) == token)
            return true;
    }
    return false;
}

std::string served_command::user() const
{
    return std::string(lumo::tools::field_view(info.username));
}

} // namespace lumod
