// SPDX-License-Identifier: MIT
// Help ("?") and completion (TAB) for a partial line.
#include "engine/help.hpp"

#include "engine/types/lexers.hpp"

#include <algorithm>

namespace lumosh {

namespace {

// Where the choices are to be found: the node after the complete words and
// the partial word (empty when the line ends in a blank).
struct position {
    match_status status = match_status::empty;
    std::size_t error_token = 0;
    node_id node = 0;
    bool at_start = false;    // no word matched yet (a "no" may still come)
    bool line_taken = false;  // a LINE parameter took the words: nothing follows
    bool terminal = false;    // the complete words form a command
    std::string partial;
    bool partial_quoted = false;
    std::size_t partial_offset = 0;
};

position locate(const tree_view &view, node_id start, std::string_view line)
{
    position pos;
    const tokenized_line t = tokenize(line);
    if (!t.ok) {
        pos.status = match_status::invalid;
        pos.error_token = t.tokens.size();
        return pos;
    }
    std::span<const token> words(t.tokens);
    const bool ends_in_blank = line.empty() || is_blank(line.back());
    if (!ends_in_blank && !words.empty()) {
        pos.partial = words.back().text;
        pos.partial_quoted = words.back().quoted;
        pos.partial_offset = words.back().offset;
        words = words.first(words.size() - 1);
    }

    matched_line m;
    match(view, start, line, words, m);
    if (m.status() == match_status::invalid || m.status() == match_status::ambiguous) {
        pos.status = m.status();
        pos.error_token = m.error_token();
        return pos;
    }
    pos.status = m.status();
    pos.node = m.last_node();
    pos.at_start = m.path().empty() && !m.no_flag();
    pos.terminal = m.status() == match_status::complete;
    if (!m.path().empty() && m.path().back().param >= 0) {
        const param_fields param = view.param(m.path().back().node, static_cast<unsigned>(m.path().back().param));
        pos.line_taken = takes_rest_of_line(param.type);
    }
    return pos;
}

std::string param_help(const tree_view &view, node_id n)
{
    const param_fields param = view.param(n, 0);
    return std::string(param.help.empty() ? view.help(n) : param.help);
}

} // namespace

help_result help(const tree_view &view, node_id start, std::string_view line)
{
    help_result r;
    const position pos = locate(view, start, line);
    r.status = pos.status;
    r.error_token = pos.error_token;
    if (pos.status == match_status::invalid || pos.status == match_status::ambiguous || !view.contains(pos.node))
        return r;

    if (pos.line_taken) {
        // The partial word belongs to the line the parameter took.
        if (view.is_terminal(pos.node))
            r.entries.push_back({std::string(cr_token), ""});
        return r;
    }

    const bool partial = !pos.partial.empty() || pos.partial_quoted;
    if (!pos.partial_quoted) {
        std::vector<help_entry> keywords;
        for (node_id k : view.keywords(pos.node))
            if (starts_with_folded(view.token(k), pos.partial))
                keywords.push_back({std::string(view.token(k)), std::string(view.help(k))});
        if (pos.at_start && negation_applies(view, pos.node) && starts_with_folded(no_keyword, pos.partial))
            keywords.push_back({std::string(no_keyword), std::string(no_help)});
        std::stable_sort(keywords.begin(), keywords.end(),
                         [](const help_entry &a, const help_entry &b) { return compare_folded(a.token, b.token) < 0; });
        r.entries = std::move(keywords);
    }
    for (node_id p : view.parameters(pos.node))
        r.entries.push_back({param_form(view, p), param_help(view, p)});
    if (!partial && pos.terminal)
        r.entries.push_back({std::string(cr_token), ""});
    return r;
}

completion_result complete(const tree_view &view, node_id start, std::string_view line)
{
    completion_result r;
    r.line = std::string(line);
    const position pos = locate(view, start, line);
    r.status = pos.status;
    r.error_token = pos.error_token;
    if (pos.status == match_status::invalid || pos.status == match_status::ambiguous || !view.contains(pos.node) ||
        pos.line_taken || pos.partial_quoted)
        return r;

    for (node_id k : view.keywords(pos.node))
        if (starts_with_folded(view.token(k), pos.partial))
            r.candidates.emplace_back(view.token(k));
    if (pos.at_start && negation_applies(view, pos.node) && starts_with_folded(no_keyword, pos.partial))
        r.candidates.emplace_back(no_keyword);
    std::stable_sort(r.candidates.begin(), r.candidates.end(),
                     [](const std::string &a, const std::string &b) { return compare_folded(a, b) < 0; });
    r.candidates.erase(std::unique(r.candidates.begin(), r.candidates.end()), r.candidates.end());
    if (r.candidates.empty() || pos.partial.empty())
        return r;

    // What every candidate shares beyond the partial word.
    std::string common = r.candidates.front();
    for (const std::string &c : r.candidates) {
        std::size_t n = 0;
        while (n < common.size() && n < c.size() && compare_folded(common.substr(n, 1), c.substr(n, 1)) == 0)
            ++n;
        common.resize(n);
    }
    std::string completed(line.substr(0, pos.partial_offset));
    if (r.candidates.size() == 1) {
        completed += r.candidates.front();
        completed += ' ';
    } else if (common.size() > pos.partial.size()) {
        completed += common;
    } else {
        return r;
    }
    r.changed = completed != line;
    r.line = std::move(completed);
    return r;
}

std::string param_form(const tree_view &view, node_id n)
{
    const param_fields param = view.param(n, 0);
    const std::string_view token = view.token(n);
    const type_row *row = find_type(param.type);
    if (!row) // a type the shell does not know: the tree's token, else a word
        return std::string(token.empty() ? "<WORD>" : token);
    if (row->help.own_token_first && !token.empty())
        return std::string(token);
    return row->help.made ? row->help.made(param) : std::string(row->help.fixed);
}

} // namespace lumosh
