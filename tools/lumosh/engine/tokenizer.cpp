// SPDX-License-Identifier: MIT
// Splitting a command line into tokens.
#include "engine/tokenizer.hpp"

namespace lumosh {

void tokenize(std::string_view line, tokenized_line &out)
{
    out.tokens.clear();
    out.ok = true;
    out.error_offset = 0;

    std::size_t i = 0;
    const std::size_t n = line.size();
    while (i < n) {
        while (i < n && is_blank(line[i]))
            ++i;
        if (i == n)
            break;

        token t;
        t.offset = i;
        while (i < n && !is_blank(line[i])) {
            if (line[i] != '"') {
                // A run up to the next blank or quote goes in at once.
                const std::size_t from = i;
                while (i < n && !is_blank(line[i]) && line[i] != '"')
                    ++i;
                t.text.append(line.substr(from, i - from));
                continue;
            }
            const std::size_t open = i++;
            t.quoted = true;
            bool closed = false;
            while (i < n) {
                const char c = line[i];
                if (c == '"') {
                    closed = true;
                    ++i;
                    break;
                }
                if (c == '\\' && i + 1 < n && (line[i + 1] == '"' || line[i + 1] == '\\')) {
                    t.text.push_back(line[i + 1]);
                    i += 2;
                    continue;
                }
                t.text.push_back(c);
                ++i;
            }
            if (!closed) {
                out.ok = false;
                out.error_offset = open;
                return;
            }
        }
        t.length = i - t.offset;
        out.tokens.push_back(std::move(t));
    }
}

tokenized_line tokenize(std::string_view line)
{
    tokenized_line out;
    tokenize(line, out);
    return out;
}

} // namespace lumosh
