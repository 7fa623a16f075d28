// SPDX-License-Identifier: MIT
// Matching a tokenized line against the tree, and the pinfo record of a matched line.
#include "engine/matcher.hpp"

#include "engine/field_copy.hpp"

#include <algorithm>
#include <cstring>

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

bool needs_quotes(std::string_view text)
{
    if (text.empty())
        return true;
    for (char c : text)
        if (is_blank(c) || c == '"' || c == '\\')
            return true;
    return false;
}

void append_value_text(std::string &out, std::string_view text)
{
    if (!needs_quotes(text)) {
        out.append(text);
        return;
    }
    out.push_back('"');
    for (char c : text) {
        if (c == '"' || c == '\\')
            out.push_back('\\');
        out.push_back(c);
    }
    out.push_back('"');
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
        const token &tok = tokens[i];
        const std::string_view word = tok.text;
        std::optional<node_id> chosen;
        int chosen_param = -1;
        const type_row *chosen_type = nullptr;
        lex_result lexed;

        keyword_hits hits{};
        if (!tok.quoted && !word.empty()) {
            hits = find_keywords(view, cur, word);
            if (hits.exact.size() > 1) {
                out.status_ = match_status::ambiguous;
                out.error_token_ = i;
                return;
            }
            if (hits.exact.size() == 1)
                chosen = hits.exact[0];
        }

        bool rest = false;
        if (!chosen && !word.empty() && !view.parameters(cur).empty()) {
            if (out.values_.size() >= max_line_args) {
                out.status_ = match_status::invalid;
                out.error_token_ = i;
                return;
            }
            value_record &slot = out.values_.emplace_back();
            for (node_id p : view.parameters(cur)) {
                for (unsigned k = 0; k < view.num_params(p) && !chosen; ++k) {
                    const param_fields param = view.param(p, k);
                    const type_row *type = find_type(param.type);
                    if (!type)
                        continue; // a type the shell does not know accepts nothing
                    const bool whole = type->extent == value_extent::rest_of_line;
                    lexed = lex_value(*type, param, whole ? rest_of_line(line, tokens, i) : word, slot);
                    if (lexed.accepted) {
                        chosen = p;
                        chosen_param = static_cast<int>(k);
                        chosen_type = type;
                        rest = whole;
                    }
                }
                if (chosen)
                    break;
            }
            if (!chosen)
                out.values_.pop_back();
        }

        if (!chosen && hits.prefixed.size() == 1)
            chosen = hits.prefixed[0];

        if (!chosen) {
            out.status_ = hits.prefixed.size() > 1 ? match_status::ambiguous : match_status::invalid;
            out.error_token_ = i;
            return;
        }

        match_step step;
        step.node = *chosen;
        step.token = i;
        step.param = chosen_param;
        if (!out.command_text_.empty())
            out.command_text_.push_back(' ');
        if (chosen_param >= 0) {
            step.value = static_cast<int>(out.values_.size() - 1);
            out.addr_types_.push_back(lexed.addr_type);
            if (rest)
                out.command_text_.append(rest_of_line(line, tokens, i));
            else if (chosen_type->in_command)
                append_value_text(out.command_text_, chosen_type->in_command(word, out.values_.back()));
            else
                append_value_text(out.command_text_, word);
        } else {
            out.command_text_.append(view.token(*chosen));
        }
        out.path_.push_back(step);
        cur = *chosen;
        i = rest ? tokens.size() : i + 1;
    }

    if (view.is_terminal(cur) && !out.path_.empty()) {
        out.status_ = match_status::complete;
    } else {
        out.status_ = match_status::incomplete;
        out.error_token_ = tokens.size();
    }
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

void matched_line::clear_info()
{
    // The record is large; clear it only when a fill has written it.
    if (info_filled_)
        std::memset(&info_, 0, sizeof info_);
    info_filled_ = false;
}

int matched_line::fill_pinfo(const tree_view &view, const command_context &context)
{
    clear_info();
    args_.clear();
    if (status_ != match_status::complete)
        return -1;
    info_filled_ = true;

    info_.no_flag = no_flag_ ? 1 : 0;
    info_.shell_type = context.shell_type;
    copy_field(info_.username, context.username);
    copy_field(info_.session_id, context.session_id);
    copy_field(info_.vty_id, context.vty_id);
    copy_field(info_.ascii_cmd, command_text_);

    for (auto it = path_.rbegin(); it != path_.rend(); ++it) {
        if (const std::int32_t id = view.command_id(it->node); id != 0) {
            info_.command_id = static_cast<std::uint32_t>(id);
            break;
        }
    }
    for (auto it = path_.rbegin(); it != path_.rend(); ++it) {
        if (const std::uint16_t cmi = lumo_get_be16(view.node(it->node).cmi_msg_type); cmi != 0) {
            info_.cmi_msg_type = cmi;
            break;
        }
    }

    for (const match_step &step : path_) {
        if (step.param < 0)
            continue;
        const param_fields param = view.param(step.node, static_cast<unsigned>(step.param));
        pinfo_arg &arg = args_.emplace_back();
        const auto v = static_cast<std::size_t>(step.value);
        populate_param_arg(&arg, view.token_id(step.node), lumo_get_param_type_from_mask(param.type, 0),
                           param.intf_mask, &values_[v]);
        arg.addr_type = addr_types_[v];
        pinfo_insert_arg(&info_, &arg);
    }
    return 0;
}

} // namespace lumosh
