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

// Whether a C1 control (U+0080..U+009F, CSI U+009B among them) as UTF-8
// encodes it starts at `i`.
bool c1_at(std::string_view text, std::size_t i)
{
    return static_cast<unsigned char>(text[i]) == 0xc2 && i + 1 < text.size() &&
           static_cast<unsigned char>(text[i + 1]) >= 0x80 && static_cast<unsigned char>(text[i + 1]) <= 0x9f;
}

bool c0_or_del(unsigned char c) { return c < 0x20 || c == 0x7f; }

} // namespace

bool has_controls(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i)
        if (c0_or_del(static_cast<unsigned char>(text[i])) || c1_at(text, i))
            return true;
    return false;
}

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
        else if (c0_or_del(c))
            append_hex(out, c);
        else if (c1_at(text, i)) {
            append_hex(out, c);
            append_hex(out, static_cast<unsigned char>(text[++i]));
        } else
            out += static_cast<char>(c);
    }
    return out;
}

std::string printable_lines(std::string_view text, tabs tab)
{
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        out += printable(text.substr(0, nl), tab);
        if (nl == std::string_view::npos)
            break;
        out += '\n';
        text.remove_prefix(nl + 1);
    }
    return out;
}

} // namespace lumo::tools
