// SPDX-License-Identifier: MIT
// Configuration texts read whole and completed for the library.
#include "common/config_reading.hpp"

#include "common/files.hpp"

namespace lumo::tools {

bool read_config_text(const std::string &path, std::string &text, std::string &error, zero_bytes zeros)
{
    if (!read_input(path, text_limit, text, error))
        return false;
    if (zeros == zero_bytes::refused && text.find('\0') != std::string::npos) {
        text.clear();
        error = zero_byte_fault;
        return false;
    }
    if (!text.empty() && text.back() != '\n')
        text += '\n';
    return true;
}

} // namespace lumo::tools
