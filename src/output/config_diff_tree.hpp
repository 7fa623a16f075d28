// SPDX-License-Identifier: MIT
// Configuration text to a tree of at most three levels of lines.
#pragma once

#include "config_diff_memory.hpp"

#include <cctype>
#include <cstring>

namespace lumo::config_diff {

struct parsed_tree {
    explicit parsed_tree(memory &mem) noexcept : lines{node_arena(mem), node_arena(mem), node_arena(mem)} {}

    // One arena per level, so that each sibling list lies in one run of
    // memory and the walks along long lists read it in order.
    node_arena lines[3];
    diff_node *top = nullptr;  // the top-level list
    std::size_t top_length = 0;
    bool cut = false;          // memory ran out: the tree holds the lines before
};

template <class Line>
std::size_t text_len(const Line &n) noexcept
{
    return n.len != long_line_of<Line> ? n.len : static_cast<std::size_t>(std::strchr(n.text, '\n') - n.text);
}

inline bool same_text(const diff_node &a, const diff_node &b) noexcept
{
    if (a.len != b.len)
        return false;
    const std::size_t len = text_len(a);
    return len == text_len(b) && std::memcmp(a.text, b.text, len) == 0;
}

namespace detail {

// A visible ASCII character is white space in no locale, so most lines are
// told from blank ones without asking the classification.
inline bool blank(const char *line, std::size_t len) noexcept
{
    for (std::size_t i = 0; i < len; ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (c == ' ')
            continue;
        if ((c > ' ' && c < 0x7f) || !std::isspace(c))
            return false;
    }
    return true;
}

// 1, 2 or 3: two leading spaces per level, four or more all being level 3.
inline int line_level(const char *line) noexcept
{
    std::size_t spaces = 0;
    while (spaces < 4 && line[spaces] == ' ')
        ++spaces;
    return spaces < 2 ? 1 : spaces < 4 ? 2 : 3;
}

} // namespace detail

// Appends the complete lines of `text` (null: none) to `tree`. Three lists
// can grow, each through the end pointer in `tail`: [0] the top level, [1]
// the children of the current top-level line, [2] the children of the
// current line taking the deeper lines; `holder` names the lines whose
// children lists [1] and [2] are.
//
// A line whose parent is missing moves up: a second-level line before any
// top-level line goes to the top level, a deeper line with no second-level
// line since the last top-level line goes under that top-level line (or to
// the top level before any). It keeps its role for the lines after it: a
// second-level line still takes the deeper lines that follow, so a block
// indented as a whole keeps its shape.
inline void diff_text_to_tree(parsed_tree &tree, const char *text) noexcept
{
    if (!text)
        return;
    diff_node **tail[3] = {&tree.top, nullptr, nullptr};
    diff_node *holder[3] = {nullptr, nullptr, nullptr};

    for (const char *p = text;;) {
        const char *nl = std::strchr(p, '\n');
        if (!nl)
            return;  // what follows the last newline is no line
        const char *line = p;
        const std::size_t len = static_cast<std::size_t>(nl - p);
        p = nl + 1;
        if (detail::blank(line, len))
            continue;
        const int level = detail::line_level(line);
        const int place = level == 3 && holder[2] ? 2 : level == 1 || !holder[1] ? 0 : 1;
        diff_node *n = tree.lines[place].make();
        if (!n) {
            tree.cut = true;
            return;
        }
        n->text = line;
        n->len = len < long_line_of<diff_node> ? static_cast<std::uint16_t>(len) : long_line_of<diff_node>;
        *tail[place] = n;
        tail[place] = &n->next;
        if (place == 0)
            ++tree.top_length;
        else if (holder[place]->kids != many_kids)
            ++holder[place]->kids;
        if (level == 1) {
            holder[1] = n;
            tail[1] = &n->child;
            holder[2] = nullptr;
        } else if (level == 2) {
            holder[2] = n;
            tail[2] = &n->child;
        }
    }
}

} // namespace lumo::config_diff
