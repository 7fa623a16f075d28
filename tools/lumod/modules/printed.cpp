// SPDX-License-Identifier: MIT
// Library output sent on through the capture.
#include "printed.hpp"

#include "common/printable.hpp"
#include "common/stdout_capture.hpp"

namespace lumod {

bool print_captured(served_command &cmd, const std::function<void()> &print, printed_as as)
{
    lumo::tools::captured_output printed;
    std::string error;
    if (!lumo::tools::capture_stdout(print, printed, error)) {
        cmd.refuse(error);
        return false;
    }
    std::string escaped;
    if (as == printed_as::escaped)
        escaped = lumo::tools::printable_lines(printed.view());
    const std::string_view text = as == printed_as::escaped ? std::string_view(escaped) : printed.view();
    return text.empty() || lumo_buf_printf("%.*s", static_cast<int>(text.size()), text.data()) >= 0;
}

} // namespace lumod
