// SPDX-License-Identifier: MIT
// The pinfo record of a matched line: what a serving process is given.
#include "engine/matcher.hpp"

#include "common/record_fields.hpp"

#include <cstring>

namespace lumosh {

using lumo::tools::copy_field;

void matched_line::clear_info()
{
    // The record is large; clear it only when a fill has written it.
    if (info_filled_)
        std::memset(&info_, 0, sizeof info_);
    info_filled_ = false;
}

int matched_line::fill_pinfo(const tree_view &view, const command_context &context)
{
    clear_info();
    args_.clear();
    if (status_ != match_status::complete)
        return -1;
    info_filled_ = true;

    info_.no_flag = no_flag_ ? 1 : 0;
    info_.shell_type = context.shell_type;
    copy_field(info_.username, context.username);
    copy_field(info_.session_id, context.session_id);
    copy_field(info_.vty_id, context.vty_id);
    copy_field(info_.ascii_cmd, command_text_);

    for (auto it = path_.rbegin(); it != path_.rend(); ++it) {
        if (const std::int32_t id = view.command_id(it->node); id != 0) {
            info_.command_id = static_cast<std::uint32_t>(id);
            break;
        }
    }
    for (auto it = path_.rbegin(); it != path_.rend(); ++it) {
        if (const std::uint16_t cmi = lumo_get_be16(view.node(it->node).cmi_msg_type); cmi != 0) {
            info_.cmi_msg_type = cmi;
            break;
        }
    }

    for (const match_step &step : path_) {
        if (step.param < 0)
            continue;
        const param_fields param = view.param(step.node, static_cast<unsigned>(step.param));
        pinfo_arg &arg = args_.emplace_back();
        const auto v = static_cast<std::size_t>(step.value);
        populate_param_arg(&arg, view.token_id(step.node), lumo_get_param_type_from_mask(param.type, 0),
                           param.intf_mask, &values_[v]);
        arg.addr_type = addr_types_[v];
        pinfo_insert_arg(&info_, &arg);
    }
    return 0;
}

} // namespace lumosh
