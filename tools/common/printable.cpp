// SPDX-License-Identifier: MIT
// Escaping of control characters in the tools' own texts.
#include "common/printable.hpp"

namespace lumo::tools {

namespace {

void append_hex(std::string &out, unsigned char byte)
{
    static const char digits[] = "0123456789abcdef";
    out += "\\x";
    out += digits[byte >> 4];
    out += digits[byte & 0xf];
}

} // namespace

std::string printable(std::string_view text, tabs tab)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += tab == tabs::kept ? "\t" : "\\t";
        else if (c < 0x20 || c == 0x7f)
            append_hex(out, c);
        else if (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                 static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
            // U+0080..U+009F: the C1 controls, CSI (U+009B) among them.
            append_hex(out, c);
            append_hex(out, static_cast<unsigned char>(text[++i]));
        } else
            out += static_cast<char>(c);
    }
    return out;
}

} // namespace lumo::tools
