// SPDX-License-Identifier: MIT
// The configuration diff as first written: linked lists of heap nodes that
// hold their own copy of the text, each old line searched for along its new
// siblings, each append walking to the end of its list. Quadratic in the
// length of a sibling list, but plainly right; the tests compare the library
// with it and the benchmark times it beside the library. Lines without a
// parent move up a level exactly as in the library.
#pragma once

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace lumo::test::reference {

// Parses each text into a tree at most three levels deep, pairs siblings with equal text, and
// builds a third tree holding only the differences and the lines above them, which is then
// printed, stored or tested for being empty of changes. The input trees and the result use the
// same node type: `matched` matters only in the new tree during the comparison, `mark` only in the
// result. The result copies its text, so the three trees are freed independently, and comparing
// uses up the new tree's `matched` flags.
struct node {
    node *next;
    node *child;
    int matched;
    char mark;
    char *text;  // in the same allocation, after the node
};

// Aborts when the heap is exhausted, so callers use the result without a null check. `text` need
// not be terminated at `len`, which lets the parser pass a slice of a line.
inline node *make_node(const char *text, std::size_t len)
{
    node *n = static_cast<node *>(std::malloc(sizeof(node) + len + 1));
    if (!n)
        std::abort();
    n->next = n->child = nullptr;
    n->matched = 0;
    n->mark = 0;
    n->text = reinterpret_cast<char *>(n + 1);
    std::memcpy(n->text, text, len);
    n->text[len] = '\0';
    return n;
}

inline void append(node **list, node *n)
{
    while (*list)
        list = &(*list)->next;
    *list = n;
}

inline void free_tree(node *list)
{
    while (list) {
        // The link is read before the node's block, text included, is released.
        node *next = list->next;
        free_tree(list->child);
        std::free(list);
        list = next;
    }
}

// Only lines ended by a newline count: a last piece without one is dropped, as are blank lines.
// The kept text includes its leading spaces, so they take part in the comparison.
inline node *text_to_tree(const char *text)
{
    node *top_list = nullptr, *top = nullptr, *second = nullptr;
    if (!text)
        return nullptr;
    const char *p = text;
    for (;;) {
        const char *nl = std::strchr(p, '\n');
        if (!nl)
            break;
        const std::size_t len = static_cast<std::size_t>(nl - p);
        bool blank = true;
        for (std::size_t i = 0; i < len; ++i)
            if (!std::isspace(static_cast<unsigned char>(p[i])))
                blank = false;
        if (!blank) {
            node *n = make_node(p, len);
            int level = 1;
            if (p[0] == ' ') {
                std::size_t spaces = 0;
                while (p[spaces] == ' ')
                    ++spaces;
                // Two spaces make a level and an odd one is rounded down: 0 or 1 gives level 1, 2
                // or 3 gives level 2, and 5 gives 5 / 2 + 1 = 3. Deeper levels are all treated as
                // 3.
                level = static_cast<int>(spaces / 2 + 1);
            }
            if (level == 1) {
                append(&top_list, n);
                top = n;
                // Without this reset a deeper line after a new top line would be attached under
                // the previous top line's child.
                second = nullptr;
            } else if (level == 2) {
                append(top ? &top->child : &top_list, n);
                second = n;
            } else {
                append(second ? &second->child : top ? &top->child : &top_list, n);
            }
        }
        p = nl + 1;
    }
    return top_list;
}

inline node *node_dup(const node *n)
{
    return make_node(n->text, std::strlen(n->text));
}

inline node *subtree_dup(const node *list, char mark)
{
    node *out = nullptr;
    for (; list; list = list->next) {
        node *n = node_dup(list);
        n->mark = mark;
        n->child = subtree_dup(list->child, mark);
        append(&out, n);
    }
    return out;
}

// Old lines come out in old order, followed by the unmatched new ones. Position is ignored, so
// reordered siblings yield no difference.
inline node *compare(node *olds, node *news)
{
    node *out = nullptr;
    for (node *o = olds; o; o = o->next) {
        node *found = nullptr;
        // Skipping matched nodes pairs duplicates one to one: two old "a" lines against one new
        // "a" give one pair and one '-' line.
        for (node *m = news; m; m = m->next)
            if (!m->matched && std::strcmp(m->text, o->text) == 0) {
                found = m;
                break;
            }
        if (found) {
            node *kids = compare(o->child, found->child);
            found->matched = 1;
            // An equal line is kept only as context for differences below it; otherwise it leaves
            // no trace in the result.
            if (kids) {
                node *n = node_dup(o);
                n->mark = ' ';
                n->child = kids;
                append(&out, n);
            }
        } else {
            node *n = node_dup(o);
            n->mark = '-';
            n->child = subtree_dup(o->child, '-');
            append(&out, n);
        }
    }
    for (node *m = news; m; m = m->next)
        if (!m->matched) {
            m->matched = 1;
            node *n = node_dup(m);
            n->mark = '+';
            n->child = subtree_dup(m->child, '+');
            append(&out, n);
        }
    return out;
}

inline int is_same(const node *list)
{
    for (; list; list = list->next)
        if (list->mark == '+' || list->mark == '-' || !is_same(list->child))
            return 0;
    return 1;
}

inline void print(const node *list, std::string &to)
{
    for (; list; list = list->next) {
        to += "    ";
        to += list->mark;
        to += list->text;
        to += '\n';
        print(list->child, to);
    }
}

// Returns the position of the last terminator, which the next line overwrites. An empty list
// writes nothing, not even a terminator.
inline char *store(const node *list, char *at)
{
    for (; list; list = list->next) {
        const int n = std::snprintf(at, 100, "\n            %c%s", list->mark, list->text);
        // snprintf returns the untruncated length. A 90-character text gives 14 + 90 = 104, but
        // only 99 characters were written, so the position moves by 99.
        at += n < 100 ? n : 99;
        at = store(list->child, at);
    }
    return at;
}

// What lumo_diff prints.
inline std::string diff_printed(const char *old_text, const char *new_text)
{
    node *o = text_to_tree(old_text), *n = text_to_tree(new_text);
    node *d = compare(o, n);
    std::string out;
    print(d, out);
    free_tree(d);
    free_tree(o);
    free_tree(n);
    return out;
}

// What store_lumo_diff writes, up to its last terminator (empty when it
// writes nothing).
inline std::string diff_stored(const char *old_text, const char *new_text)
{
    node *o = text_to_tree(old_text), *n = text_to_tree(new_text);
    node *d = compare(o, n);
    std::size_t lines = 0;
    for (const char *t : {old_text, new_text})
        for (const char *p = t ? t : ""; (p = std::strchr(p, '\n')); ++p)
            ++lines;
    // Each result node stems from at least one counted line and takes at most 99 characters; the
    // extra byte holds the final terminator.
    std::string buf(lines * 99 + 1, '\0');
    char *end = store(d, buf.data());
    buf.resize(static_cast<std::size_t>(end - buf.data()));
    free_tree(d);
    free_tree(o);
    free_tree(n);
    return buf;
}

// store_lumo_diff as first written, into the caller's buffer.
inline void diff_store_into(const char *old_text, const char *new_text, char *out)
{
    node *o = text_to_tree(old_text), *n = text_to_tree(new_text);
    node *d = compare(o, n);
    store(d, out);
    free_tree(d);
    free_tree(o);
    free_tree(n);
}

inline int diff_same(const char *old_text, const char *new_text)
{
    node *o = text_to_tree(old_text), *n = text_to_tree(new_text);
    node *d = compare(o, n);
    const int same = is_same(d);
    free_tree(d);
    free_tree(o);
    free_tree(n);
    return same;
}

} // namespace lumo::test::reference
