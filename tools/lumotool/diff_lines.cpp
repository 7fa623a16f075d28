// SPDX-License-Identifier: MIT
// The library's printed difference read back as lines with their nesting.
#include "diff_lines.hpp"

namespace lumotool {

namespace {

// 0, 1 or 2: the level of a configuration line, counted from 0.
int indentation_depth(std::string_view text)
{
    std::size_t spaces = 0;
    while (spaces < text.size() && text[spaces] == ' ')
        ++spaces;
    if (spaces < 2)
        return 0;
    return spaces < 4 ? 1 : 2;
}

bool can_hold(char parent_mark, char child_mark)
{
    return parent_mark == ' ' || parent_mark == child_mark;
}

} // namespace

std::vector<diff_line> read_printed_diff(std::string_view printed)
{
    std::vector<diff_line> lines;
    std::vector<char> parents; // marks of the open lines above, outermost first
    while (!printed.empty()) {
        const std::size_t end = printed.find('\n');
        std::string_view line = printed.substr(0, end);
        printed = end == std::string_view::npos ? std::string_view{} : printed.substr(end + 1);
        if (line.size() < 5)
            continue; // not a line the library prints
        const char mark = line[4];
        const std::string_view text = line.substr(5);
        int depth = indentation_depth(text);
        if (depth > static_cast<int>(parents.size()))
            depth = static_cast<int>(parents.size());
        while (depth > 0 && !can_hold(parents[static_cast<std::size_t>(depth) - 1], mark))
            --depth;
        parents.resize(static_cast<std::size_t>(depth));
        parents.push_back(mark);
        lines.push_back({mark, text, depth});
    }
    return lines;
}

} // namespace lumotool
