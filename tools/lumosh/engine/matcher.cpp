// SPDX-License-Identifier: MIT
// Matching a tokenized line against the tree: choosing the child each token
// matches, and recording the steps chosen.
#include "engine/matcher.hpp"

#include <algorithm>

namespace lumosh {

namespace {

// Keyword children of `n` whose folded token equals or starts with `word`:
// the sorted index makes both a contiguous run.
struct keyword_hits {
    std::span<const node_id> exact;
    std::span<const node_id> prefixed; // the exact ones included
};

keyword_hits find_keywords(const tree_view &view, node_id n, std::string_view word)
{
    const std::span<const node_id> kws = view.keywords(n);
    auto first = std::lower_bound(kws.begin(), kws.end(), word, [&](node_id c, std::string_view w) {
        return compare_folded(view.token(c), w) < 0;
    });
    auto exact_end = first;
    while (exact_end != kws.end() && compare_folded(view.token(*exact_end), word) == 0)
        ++exact_end;
    auto prefix_end = exact_end;
    while (prefix_end != kws.end() && starts_with_folded(view.token(*prefix_end), word))
        ++prefix_end;
    const auto at = static_cast<std::size_t>(first - kws.begin());
    return {kws.subspan(at, static_cast<std::size_t>(exact_end - first)),
            kws.subspan(at, static_cast<std::size_t>(prefix_end - first))};
}

// The rest of the line from token `i` as typed; a lone quoted token gives
// its text.
std::string_view rest_of_line(std::string_view line, std::span<const token> tokens, std::size_t i)
{
    if (i + 1 == tokens.size() && tokens[i].quoted)
        return tokens[i].text;
    const token &last = tokens.back();
    const std::size_t from = std::min(tokens[i].offset, line.size());
    const std::size_t to = std::min(last.offset + last.length, line.size());
    return line.substr(from, to > from ? to - from : 0);
}

// What token `i` matched among the children of a node: a keyword, or a
// parameter of a child whose value was lexed into the end of the values;
// or nothing, and why.
struct choice {
    std::optional<node_id> node{};
    int param = -1;                 // the child's parameter that accepted, -1 for a keyword
    const type_row *type = nullptr; // that parameter's type
    lex_result lexed{};
    bool rest = false;              // the value took the rest of the line
    match_status failure = match_status::invalid;
};

// The first parameter of the children of `cur` that accepts the word (or,
// for a type that takes it, the rest of the line), lexed into `slot`.
choice choose_parameter(const tree_view &view, node_id cur, std::string_view line, std::span<const token> tokens,
                        std::size_t i, value_record &slot)
{
    choice c;
    for (node_id p : view.parameters(cur)) {
        for (unsigned k = 0; k < view.num_params(p); ++k) {
            const param_fields param = view.param(p, k);
            const type_row *type = find_type(param.type);
            if (!type)
                continue; // a type the shell does not know accepts nothing
            const bool whole = type->extent == value_extent::rest_of_line;
            c.lexed = lex_value(*type, param, whole ? rest_of_line(line, tokens, i) : tokens[i].text, slot);
            if (c.lexed.accepted) {
                c.node = p;
                c.param = static_cast<int>(k);
                c.type = type;
                c.rest = whole;
                return c;
            }
        }
    }
    return c;
}

// The child of `cur` that token `i` matches, by the ranking in matcher.hpp.
// A parameter's value is lexed into a new last entry of `values`, which is
// taken back when no parameter accepts the word.
choice choose(const tree_view &view, node_id cur, std::string_view line, std::span<const token> tokens,
              std::size_t i, std::vector<value_record> &values)
{
    const token &tok = tokens[i];
    const std::string_view word = tok.text;
    keyword_hits hits{};
    if (!tok.quoted && !word.empty()) {
        hits = find_keywords(view, cur, word);
        if (hits.exact.size() > 1)
            return choice{.failure = match_status::ambiguous};
        if (hits.exact.size() == 1)
            return choice{.node = hits.exact[0]};
    }
    if (!word.empty() && !view.parameters(cur).empty()) {
        if (values.size() >= max_line_args)
            return choice{.failure = match_status::invalid};
        choice c = choose_parameter(view, cur, line, tokens, i, values.emplace_back());
        if (c.node)
            return c;
        values.pop_back();
    }
    if (hits.prefixed.size() == 1)
        return choice{.node = hits.prefixed[0]};
    return choice{.failure = hits.prefixed.size() > 1 ? match_status::ambiguous : match_status::invalid};
}

} // namespace

bool negation_applies(const tree_view &view, node_id start)
{
    return find_keywords(view, start, no_keyword).exact.empty();
}

matched_line::matched_line()
{
    path_.reserve(16);
    values_.reserve(max_line_args);
    addr_types_.reserve(max_line_args);
    args_.reserve(max_line_args);
}

void matched_line::reset(node_id start)
{
    status_ = match_status::empty;
    error_token_ = 0;
    no_flag_ = false;
    start_ = start;
    path_.clear();
    values_.clear();
    addr_types_.clear();
    args_.clear();
    command_text_.clear();
    clear_info();
}

std::optional<node_id> matched_line::serving_node(const tree_view &view) const
{
    for (auto it = path_.rbegin(); it != path_.rend(); ++it)
        if (!view.func_id(it->node).empty())
            return it->node;
    return std::nullopt;
}

std::optional<node_id> matched_line::submode_node(const tree_view &view) const
{
    for (auto it = path_.rbegin(); it != path_.rend(); ++it)
        if (view.is_submode(it->node))
            return it->node;
    return std::nullopt;
}

void matched_line::record_value(node_id node, std::size_t token, int param, const type_row &type,
                                std::uint32_t addr_type, std::string_view typed)
{
    addr_types_.push_back(addr_type);
    append_value(command_text_, type, typed, values_.back());
    path_.push_back({.node = node,
                     .token = token,
                     .param = param,
                     .value = static_cast<int>(values_.size() - 1),
                     .text_end = command_text_.size()});
}

void matched_line::finish(const tree_view &view, node_id last, std::size_t tokens)
{
    if (view.is_terminal(last) && !path_.empty()) {
        status_ = match_status::complete;
    } else {
        status_ = match_status::incomplete;
        error_token_ = tokens;
    }
}

void match(const tree_view &view, node_id start, std::string_view line, std::span<const token> tokens,
           matched_line &out)
{
    out.reset(start);
    if (tokens.empty())
        return;
    if (!view.contains(start)) {
        out.status_ = match_status::invalid;
        return;
    }

    std::size_t i = 0;
    if (!tokens[0].quoted && compare_folded(tokens[0].text, no_keyword) == 0 && negation_applies(view, start)) {
        out.no_flag_ = true;
        out.command_text_ = "no";
        i = 1;
    }

    node_id cur = start;
    while (i < tokens.size()) {
        const choice c = choose(view, cur, line, tokens, i, out.values_);
        if (!c.node) {
            out.status_ = c.failure;
            out.error_token_ = i;
            return;
        }
        if (c.param < 0)
            out.record_keyword(view, *c.node, i);
        else
            out.record_value(*c.node, i, c.param, *c.type, c.lexed.addr_type,
                             c.rest ? rest_of_line(line, tokens, i) : std::string_view(tokens[i].text));
        cur = *c.node;
        i = c.rest ? tokens.size() : i + 1;
    }
    out.finish(view, cur, tokens.size());
}

void matched_line::cut_before(const tree_view &view, std::size_t step)
{
    if (step >= path_.size())
        return;
    const std::size_t tokens = path_[step].token;
    std::size_t values = 0;
    for (std::size_t s = 0; s < step; ++s)
        values += path_[s].value >= 0;
    path_.resize(step);
    values_.resize(values);
    addr_types_.resize(values);
    command_text_.resize(path_.empty() ? (no_flag_ ? no_keyword.size() : 0) : path_.back().text_end);
    clear_info();
    error_token_ = 0;
    if (tokens == 0) {
        status_ = match_status::empty; // no word before the cut
        return;
    }
    finish(view, last_node(), tokens);
}

void match_line(const tree_view &view, node_id start, std::string_view line, matched_line &out)
{
    const tokenized_line t = tokenize(line);
    match(view, start, line, t.tokens, out);
    if (!t.ok && (out.status() == match_status::complete || out.status() == match_status::incomplete ||
                  out.status() == match_status::empty)) {
        out.reset(start);
        out.status_ = match_status::invalid;
        out.error_token_ = t.tokens.size();
    }
}

} // namespace lumosh
