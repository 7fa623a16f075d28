// SPDX-License-Identifier: MIT
// Matching a tokenized line against the tree, and the pinfo record of a
// matched line.
//
// From the start node, each token is matched against the children of the
// current node (links followed). Ranking, highest first:
//   1. a keyword whose token equals the word (ASCII case ignored);
//   2. a parameter child whose type accepts the word, the first in tree
//      order (of a node's two parameters, the first that accepts);
//   3. a keyword of which the word is a prefix, when it is the only one.
// So an exact keyword beats a parameter, and a parameter beats an
// abbreviation: "show vsan 1" never reads "1" as an abbreviation, and a
// keyword can still be typed where a STRING parameter would take any word.
// Two keywords with the same token, or a prefix of several keywords with no
// parameter accepting the word, is ambiguous. Matching is greedy: a token,
// once matched, is not reconsidered when a later token fails.
//
// A quoted token is a value: it matches parameters only. An empty token
// ("") matches nothing. A leading unquoted "no", where the start node has no
// keyword "no" of its own, sets no_flag and the rest of the line is matched
// as usual. A TYPE_LINE parameter takes the rest of the line as typed (or,
// when that is one quoted token, its text), so it ends the match.
#pragma once

#include "engine/command_text.hpp"
#include "engine/tokenizer.hpp"
#include "engine/tree_view.hpp"
#include "engine/types/lexers.hpp"
#include "engine/types/value_record.hpp"

#include <lumoboot.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lumosh {

enum class match_status {
    empty,      // no token at all
    complete,   // every token matched and the last node is Terminal
    incomplete, // every token matched, but the last node is not Terminal
    invalid,    // error_token matched no child
    ambiguous,  // error_token is a prefix of several keywords
};

struct match_step {
    node_id node = 0;
    std::size_t token = 0;    // index of the token in the span given to match
    int param = -1;           // keyword: -1; parameter: the node's parameter (0 or 1) that accepted
    int value = -1;           // parameter: index of its value (matched_line::value)
    std::size_t text_end = 0; // the length of the command text with this step in it
};

// The session context a pinfo record carries.
struct command_context {
    std::string_view username;
    std::string_view session_id;
    std::string_view vty_id;
    std::int32_t shell_type = 0;
};

// The most parameters one line may carry: what a pinfo record holds.
inline constexpr std::size_t max_line_args = LUMO_PINFO_MAX_ARGS;

// One matched line with everything it owns: the path, the lexed values and,
// after fill_pinfo, the pinfo record and its argument records, which point
// into this object's storage. Moving keeps those pointers valid; copying is
// not allowed. Reuse one object for many lines to keep its storage.
class matched_line {
public:
    matched_line();
    matched_line(const matched_line &) = delete;
    matched_line &operator=(const matched_line &) = delete;
    matched_line(matched_line &&) noexcept = default;
    matched_line &operator=(matched_line &&) noexcept = default;

    match_status status() const { return status_; }
    // invalid, ambiguous: the offending token; incomplete: the number of tokens.
    std::size_t error_token() const { return error_token_; }
    bool no_flag() const { return no_flag_; }
    node_id start() const { return start_; }
    const std::vector<match_step> &path() const { return path_; }
    // The node the line ends on: the last matched node, else the start.
    node_id last_node() const { return path_.empty() ? start_ : path_.back().node; }
    const value_record &value(std::size_t i) const { return values_[i]; }
    std::uint32_t addr_type(std::size_t i) const { return addr_types_[i]; }
    std::size_t value_count() const { return values_.size(); }

    // The deepest matched node with a Func_ID: the one that serves the line.
    std::optional<node_id> serving_node(const tree_view &view) const;
    // The deepest matched node with the SubMode flag: the mode the line enters.
    std::optional<node_id> submode_node(const tree_view &view) const;

    // The command as the tree spells it (command_text.hpp): keywords in
    // full, values as typed (quoted where needed) or as their type shows them
    // (a URI with LUMO_URI_PASSWORD_MASK for its password), "no " first for a
    // negated line.
    const std::string &command_text() const { return command_text_; }

    // Cuts the line before path step `step`, as if its words had ended
    // there (the words before a filter's "|"): the steps before it keep
    // their values and their command text, and the status is the one those
    // words alone match to.
    void cut_before(const tree_view &view, std::size_t step);

    // Builds the pinfo record (pinfo_fill.cpp): context, command text (cut
    // to its field), command id and CMI type of the deepest node that has
    // them, no_flag, and one argument per parameter. Returns 0, or -1 (and an
    // empty record) unless the line is complete.
    int fill_pinfo(const tree_view &view, const command_context &context);
    const pinfo &info() const { return info_; }
    pinfo &info() { return info_; }

private:
    friend void match(const tree_view &, node_id, std::string_view, std::span<const token>, matched_line &);
    friend void match_line(const tree_view &, node_id, std::string_view, matched_line &);
    void reset(node_id start);
    // Recording what was chosen, step by step: a keyword (here, since most
    // words are keywords); a parameter whose value (the last one stored) of
    // type `type` was typed as `typed`.
    void record_keyword(const tree_view &view, node_id node, std::size_t token)
    {
        append_keyword(command_text_, view.token(node));
        path_.push_back({.node = node, .token = token, .text_end = command_text_.size()});
    }
    void record_value(node_id node, std::size_t token, int param, const type_row &type, std::uint32_t addr_type,
                      std::string_view typed);
    // The status once every token is recorded, the last step on `last`.
    void finish(const tree_view &view, node_id last, std::size_t tokens);
    void clear_info();

    match_status status_ = match_status::empty;
    std::size_t error_token_ = 0;
    bool no_flag_ = false;
    node_id start_ = 0;
    std::vector<match_step> path_;
    std::vector<value_record> values_;
    std::vector<std::uint32_t> addr_types_;
    std::vector<pinfo_arg> args_;
    std::string command_text_;
    pinfo info_{};
    bool info_filled_ = false;
};

// Matches `tokens` (the words of `line`, as tokenize gave them; a subspan is
// fine, e.g. the words before a "|") from node `start`.
void match(const tree_view &view, node_id start, std::string_view line, std::span<const token> tokens,
           matched_line &out);

// Convenience: tokenizes and matches; an unbalanced quote is reported as
// invalid at the token the quote opens (error_token = number of whole tokens
// before it).
void match_line(const tree_view &view, node_id start, std::string_view line, matched_line &out);

// Whether a leading "no" negates at `start` (the tree has no "no" there).
bool negation_applies(const tree_view &view, node_id start);
inline constexpr std::string_view no_keyword = "no";

} // namespace lumosh
