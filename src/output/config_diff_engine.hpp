// SPDX-License-Identifier: MIT
// The three uses of a configuration difference: print it, store it, judge
// sameness. The exported functions run these with a fresh memory account;
// tests and the benchmark run them with one of their own.
#pragma once

#include "config_diff_compare.hpp"

#include <cstdio>

namespace lumo::config_diff {

// `to = emit(to, entry)` for every entry of `list`, depth first. The state
// `to` (the output position, for the store) is handed along by value, so
// that it stays in a register rather than behind a reference that every
// byte written might alias.
template <class To, class Emit>
To diff_tree_walk(const diff_entry *list, To to, Emit emit) noexcept
{
    for (; list; list = list->next) {
        to = emit(to, *list);
        if (list->child)
            to = diff_tree_walk(list->child, to, emit);
    }
    return to;
}

// Stores a line as "\n            %c%s" would be stored within 100 bytes, so at
// most 85 bytes of text.
inline constexpr std::size_t stored_text_max = 100 - 1 - 14;

namespace detail {

// Copies a text in whole words (overlapping at the end) instead of a general
// copy, whose start-up costs more than the copying of the few dozen bytes a
// line usually has; any length is copied whole, and reads and writes stay
// within the n bytes.
inline void copy_short(char *to, const char *from, std::size_t n) noexcept
{
    if (n >= 16) {
        for (std::size_t i = 0; i + 16 < n; i += 16)
            std::memcpy(to + i, from + i, 16);
        std::memcpy(to + n - 16, from + n - 16, 16);
    } else if (n >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else {
        for (std::size_t i = 0; i < n; ++i)
            to[i] = from[i];
    }
}

// Printed lines gathered in a buffer of their own and handed to the stream
// a buffer at a time: four stream calls a line, each taking the stream's
// lock once the process has a second thread, cost more than the copying.
class print_buffer {
public:
    explicit print_buffer(std::FILE *to) noexcept : to_(to) {}
    print_buffer(const print_buffer &) = delete;
    print_buffer &operator=(const print_buffer &) = delete;
    ~print_buffer() { flush(); }

    // "    %c%s\n" of the mark and the text.
    void line(char mark, const char *text, std::size_t len) noexcept
    {
        const char lead[5] = {' ', ' ', ' ', ' ', mark};
        if (sizeof lead + len < sizeof buf_ - used_) {
            // The whole line fits: the usual case, with no test per piece.
            char *at = buf_ + used_;
            std::memcpy(at, lead, sizeof lead);
            copy_short(at + sizeof lead, text, len);
            at[sizeof lead + len] = '\n';
            used_ += sizeof lead + len + 1;
            return;
        }
        put(lead, sizeof lead);
        if (len > sizeof buf_) {
            flush();
            std::fwrite(text, 1, len, to_);
        } else {
            put(text, len);
        }
        put("\n", 1);
    }

private:
    // At most a buffer's worth.
    void put(const char *bytes, std::size_t n) noexcept
    {
        if (n > sizeof buf_ - used_)
            flush();
        std::memcpy(buf_ + used_, bytes, n);
        used_ += n;
    }

    void flush() noexcept
    {
        if (used_)
            std::fwrite(buf_, 1, used_, to_);
        used_ = 0;
    }

    std::FILE *to_;
    std::size_t used_ = 0;
    char buf_[4096];
};

} // namespace detail

// Prints `list` depth first, one "    %c%s\n" line per entry.
inline void diff_tree_print(const diff_entry *list, std::FILE *to) noexcept
{
    detail::print_buffer out(to);
    diff_tree_walk(list, &out, [](detail::print_buffer *b, const diff_entry &line) {
        b->line(line.mark, line.text, text_len(line));
        return b;
    });
}

// Writes `list` depth first at `at`, each line right after the one before,
// and a terminator after the last; returns the position of the terminator
// (`at` itself, with nothing written, when the list is empty).
inline char *diff_tree_store(const diff_entry *list, char *at) noexcept
{
    char *end = diff_tree_walk(list, at, [](char *to, const diff_entry &line) {
        // A newline, twelve spaces and the mark in one write of 16 bytes; the
        // two after the mark are written over by the text, which is never
        // empty (a line of white space is no line), and its terminator.
        char lead[16] = "\n            ";
        lead[13] = line.mark;
        std::memcpy(to, lead, sizeof lead);
        to += 14;
        const std::size_t len = std::min(text_len(line), stored_text_max);
        detail::copy_short(to, line.text, len);
        return to + len;
    });
    if (end != at)
        *end = '\0';
    return end;
}

namespace detail {

// Equal texts parse into equal trees, which have no difference: answered
// without parsing (and without memory).
inline bool equal_texts(const char *a, const char *b) noexcept
{
    return std::strcmp(a ? a : "", b ? b : "") == 0;
}

// Builds the difference of the two texts and hands it to `use`; all three
// trees are released when this returns.
template <class Use>
void with_difference(memory &mem, const char *old_text, const char *new_text, Use use) noexcept
{
    if (equal_texts(old_text, new_text))
        return;
    parsed_tree old_tree(mem), new_tree(mem);
    diff_text_to_tree(old_tree, old_text);
    diff_text_to_tree(new_tree, new_text);
    entry_arena difference(mem);
    compare_run run{mem, &difference};
    use(diff_tree_compare(run, old_tree.top, new_tree.top, new_tree.top_length));
}

} // namespace detail

inline void diff_print(memory &mem, const char *old_text, const char *new_text, std::FILE *to) noexcept
{
    detail::with_difference(mem, old_text, new_text, [to](const diff_entry *d) { diff_tree_print(d, to); });
}

inline void diff_store(memory &mem, const char *old_text, const char *new_text, char *out) noexcept
{
    if (!out)
        return;
    detail::with_difference(mem, old_text, new_text, [out](const diff_entry *d) { diff_tree_store(d, out); });
}

// 1 when the texts have no difference. Needs no copies, so running out of
// memory can only cut a text short; then sameness is unknown and the answer
// is 0.
inline int diff_is_same(memory &mem, const char *old_text, const char *new_text) noexcept
{
    if (detail::equal_texts(old_text, new_text))
        return 1;
    parsed_tree old_tree(mem), new_tree(mem);
    diff_text_to_tree(old_tree, old_text);
    diff_text_to_tree(new_tree, new_text);
    if (old_tree.cut || new_tree.cut)
        return 0;
    compare_run run{mem, nullptr};
    diff_tree_compare(run, old_tree.top, new_tree.top, new_tree.top_length);
    return run.differs ? 0 : 1;
}

} // namespace lumo::config_diff
