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

inline std::size_t text_len(const diff_node &n) noexcept
{
    return n.len != long_line ? n.len : static_cast<std::size_t>(std::strchr(n.text, '\n') - n.text);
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

// Appends the complete lines of `text` (null: none) to `tree`. Lines are
// appended through end pointers of the three lists that can grow: the top
// level, the children of the current top-level line and the children of the
// current second-level line.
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
    diff_node **top_end = &tree.top;
    diff_node *top = nullptr;              // current top-level line
    diff_node **top_kids_end = nullptr;
    diff_node *second = nullptr;           // current line taking the deeper lines
    diff_node **second_kids_end = nullptr;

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
        diff_node ***end = level == 1 || !top ? &top_end : &top_kids_end;
        if (level == 3 && second)
            end = &second_kids_end;
        const int place = end == &top_end ? 0 : end == &top_kids_end ? 1 : 2;
        diff_node *n = tree.lines[place].make();
        if (!n) {
            tree.cut = true;
            return;
        }
        n->text = line;
        n->len = len < long_line ? static_cast<std::uint32_t>(len) : long_line;
        **end = n;
        *end = &n->next;
        if (place == 0)
            ++tree.top_length;
        if (level == 1) {
            top = n;
            top_kids_end = &n->child;
            second = nullptr;
        } else if (level == 2) {
            second = n;
            second_kids_end = &n->child;
        }
    }
}

} // namespace lumo::config_diff
