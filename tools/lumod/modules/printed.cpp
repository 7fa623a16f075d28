// SPDX-License-Identifier: MIT
// Library output sent on through the capture.
#include "printed.hpp"

#include "common/stdout_capture.hpp"

namespace lumod {

bool print_captured(served_command &cmd, const std::function<void()> &print)
{
    lumo::tools::captured_output printed;
    std::string error;
    if (!lumo::tools::capture_stdout(print, printed, error)) {
        cmd.refuse(error);
        return false;
    }
    const std::string_view text = printed.view();
    return text.empty() || lumo_buf_printf("%.*s", static_cast<int>(text.size()), text.data()) >= 0;
}

} // namespace lumod
