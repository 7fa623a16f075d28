// SPDX-License-Identifier: MIT
// One lumosh session: lines run against the tree, and the editor's '?' and TAB answered.
#include "shell/shell.hpp"

#include "shell/access_checks.hpp"
#include "shell/handlers.hpp"
#include "engine/help.hpp"
#include "shell/output_filters.hpp"
#include "engine/tokenizer.hpp"

#include "support/heap_text.hpp"

#include <lumoboot.h>

#include <cstdio>
#include <cstdlib>

namespace lumosh {

namespace {

// The debug bit ("EOL param debug") under which every served command dumps
// its parameter record first.
constexpr std::uint32_t argument_dump_bit = 0x2;

constexpr const char invalid_input[] = "% Invalid input detected at '^' marker.";

// Output capture around one handler; nested runs (do LINE) keep the outer
// capture's text and pick it up again afterwards.
class capture_scope {
public:
    capture_scope()
    {
        if (lumo_is_redir2buf()) {
            outer_len_ = lumo_get_buf_len();
            outer_ = lumo_get_buf();
            nested_ = true;
        }
        lumo_reset_redir2buf();
        lumo_set_redir2buf();
    }
    capture_scope(const capture_scope &) = delete;
    capture_scope &operator=(const capture_scope &) = delete;
    ~capture_scope()
    {
        take();
        if (nested_) {
            lumo_set_buf(outer_, outer_len_);
            lumo_set_redir2buf();
        }
    }
    // The text captured so far; capture is off afterwards.
    std::string take()
    {
        const lumo::heap_text buf(lumo_get_buf());
        std::string text(buf ? buf.get() : "", buf ? static_cast<std::size_t>(lumo_get_buf_len()) : 0);
        lumo_reset_redir2buf();
        return text;
    }

private:
    char *outer_ = nullptr;
    int outer_len_ = 0;
    bool nested_ = false;
};

std::size_t columns(std::string_view text)
{
    std::size_t n = 0;
    for (unsigned char c : text)
        n += (c & 0xC0u) != 0x80u; // UTF-8 continuation bytes take no column
    return n;
}

// The line as it may be shown back: control bytes would act on the terminal.
std::string printable(std::string_view line)
{
    std::string out;
    for (unsigned char c : line)
        out.push_back(c == '\t' || (c >= 0x20 && c != 0x7f) ? static_cast<char>(c) : '?');
    return out;
}

// A caret under byte `offset` of `line`, shown `indent` columns in.
std::string caret_line(std::size_t indent, std::string_view line, std::size_t offset)
{
    std::string pad(indent, ' ');
    offset = std::min(offset, line.size());
    for (std::size_t i = 0; i < offset; ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (c == '\t')
            pad.push_back('\t');
        else if ((c & 0xC0u) != 0x80u)
            pad.push_back(' ');
    }
    return pad + "^";
}

// Where an unquoted '?' ends a typed line (asking for help), or npos.
std::size_t help_mark(std::string_view line)
{
    const std::size_t last = line.find_last_not_of(" \t");
    if (last == std::string_view::npos || line[last] != '?')
        return std::string_view::npos;
    bool quoted = false;
    for (std::size_t i = 0; i < last; ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (quoted && line[i] == '\\')
            ++i;
    }
    return quoted ? std::string_view::npos : last;
}

// Where in `text` the help request failed: the word it names, or the quote
// left open, or the end.
std::size_t help_error_offset(const std::string &text, const help_result &r)
{
    const tokenized_line words = tokenize(text);
    if (r.error_token < words.tokens.size())
        return words.tokens[r.error_token].offset;
    return words.ok ? text.size() : words.error_offset;
}

// The '?' listing: one choice a line, the help texts in one column.
std::string help_listing(const std::vector<help_entry> &entries)
{
    std::size_t width = 0;
    for (const help_entry &e : entries)
        width = std::max(width, e.token.size());
    std::string out;
    for (const help_entry &e : entries) {
        out += "  " + e.token;
        if (!e.help.empty())
            out += std::string(width - e.token.size() + 2, ' ') + e.help;
        out += "\n";
    }
    return out;
}

void message(const char *text)
{
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", text);
}

} // namespace

std::string prompt_of(const shell_state &state)
{
    const std::string &mode = state.modes.empty() ? std::string() : state.modes.back().prompt;
    return mode.empty() ? "switch# " : "switch(" + mode + ")# ";
}

shell::shell(shell_state &state)
    : state_(state), view_(state.tree.nodes, state.tree.root)
{
    if (state_.modes.empty())
        state_.modes.push_back({state_.tree.root, ""});
}

void shell::caret_error(const std::string &line, std::size_t offset, const char *text)
{
    std::fflush(stdout);
    if (!state_.interactive)
        std::fprintf(stderr, "%s\n", printable(line).c_str());
    const std::size_t indent = state_.interactive ? columns(prompt()) : 0; // the line stands after the prompt
    std::fprintf(stderr, "%s\n%s\n", caret_line(indent, line, offset).c_str(), text);
}

int shell::report(const std::string &line, std::span<const token> tokens, const matched_line &m)
{
    const std::size_t at = m.error_token();
    const std::size_t offset = at < tokens.size() ? tokens[at].offset : line.size();
    switch (m.status()) {
    case match_status::ambiguous:
        caret_error(line, offset, "% Ambiguous command");
        break;
    case match_status::incomplete:
        message("% Incomplete command");
        break;
    default:
        caret_error(line, offset, invalid_input);
        break;
    }
    return 1;
}

int shell::run_line(const std::string &line)
{
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '!' || line[first] == '#')
        return -1;
    if (const std::size_t mark = help_mark(line); mark != std::string::npos)
        return help_line(line, mark);
    const tokenized_line words = tokenize(line);
    if (!words.ok) {
        caret_error(line, words.error_offset, invalid_input);
        return 1;
    }
    const std::span<const token> tokens(words.tokens);
    if (tokens.empty())
        return -1;

    const std::size_t level = state_.modes.size() - 1;
    match(view_, static_cast<node_id>(state_.modes[level].node), line, tokens, current_);
    if (current_.status() == match_status::complete)
        return serve(line, tokens, current_);
    // A command of an enclosing mode (not the top one) leaves the sub-modes
    // below it, as such shells do.
    for (std::size_t up = level; up-- > 1;) {
        match(view_, static_cast<node_id>(state_.modes[up].node), line, tokens, parent_);
        if (parent_.status() == match_status::complete) {
            state_.modes.resize(up + 1);
            return serve(line, tokens, parent_);
        }
    }
    return report(line, tokens, current_);
}

int shell::serve(const std::string &line, std::span<const token> tokens, matched_line &whole)
{
    // The filter is what follows the "|" node of the matched path.
    const auto &path = whole.path();
    output_filter filter;
    matched_line *cmd = &whole;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (view_.is_parameter(path[i].node) || view_.token(path[i].node) != "|")
            continue;
        if (i + 1 < path.size())
            filter.kind = filter_by_name(std::string(view_.token(path[i + 1].node)));
        if (i + 2 < path.size() && path[i + 2].value >= 0)
            filter.pattern = whole.value(static_cast<std::size_t>(path[i + 2].value)).text;
        match(view_, whole.start(), line, tokens.first(path[i].token), command_);
        if (command_.status() != match_status::complete)
            return report(line, tokens, command_);
        cmd = &command_;
        break;
    }

    const command_context context{state_.user.name, state_.session_id, state_.vty_id, 1};
    if (cmd->fill_pinfo(view_, context) != 0)
        return report(line, tokens, *cmd);
    cmd->info().user_perms_mask = state_.user.perms;
    command_call call;
    call.node = cmd->last_node();
    for (const match_step &s : cmd->path())
        call.path.push_back(s.node);
    call.info = &cmd->info();
    call.text = cmd->command_text();

    const std::string refusal = access_refusal(state_, call.path, cmd->info());
    if (!refusal.empty()) {
        message(("% " + refusal).c_str());
        return 1;
    }
    if (lumo_lib_debug_filter_get() & argument_dump_bit) {
        std::fflush(stdout);
        print_pinfo(&cmd->info());
    }

    const std::optional<node_id> serving = cmd->serving_node(view_);
    const std::optional<node_id> submode = cmd->submode_node(view_);
    handler fn = serving ? find_handler(view_.func_id(*serving)) : nullptr;
    if (!fn && (serving || !submode)) {
        // Nothing here serves the command: the standard message of a
        // serving process that cannot be reached.
        std::fflush(stdout);
        lumo_print_communication_failure_message();
        return 1;
    }

    int status = 0;
    std::string output;
    if (fn) {
        capture_scope capture;
        status = fn(state_, call) == 0 ? 0 : 1;
        output = capture.take();
    }

    if (filter.kind == filter_kind::diff) {
        const auto previous = state_.previous_output.find(call.text);
        std::fflush(stdout);
        if (previous != state_.previous_output.end())
            lumo_diff(previous->second.c_str(), output.c_str());
    } else {
        const filter_result shown = apply_filter(filter, output);
        if (!shown.error.empty()) {
            message(("% " + shown.error).c_str());
            return 1;
        }
        std::fwrite(shown.text.data(), 1, shown.text.size(), stdout);
    }
    std::fflush(stdout);
    state_.previous_output[call.text] = std::move(output);

    if (status == 0 && submode) {
        std::string prompt = state_.modes.back().prompt;
        for (auto s = cmd->path().rbegin(); s != cmd->path().rend(); ++s)
            if (view_.is_submode(s->node) && !view_.submode_prompt(s->node).empty()) {
                prompt = std::string(view_.submode_prompt(s->node));
                break;
            }
        state_.modes.push_back({*submode, prompt});
    }
    return status;
}

std::string shell::help(const std::string &before_cursor)
{
    const node_id start = static_cast<node_id>(state_.modes.back().node);
    const help_result r = ::lumosh::help(view_, start, before_cursor);
    if (r.status != match_status::invalid && r.status != match_status::ambiguous)
        return help_listing(r.entries);
    return caret_line(columns(prompt()), before_cursor, help_error_offset(before_cursor, r)) + "\n" +
           (r.status == match_status::ambiguous ? "% Ambiguous command\n" : std::string(invalid_input) + "\n");
}

int shell::help_line(const std::string &line, std::size_t mark)
{
    const std::string before = line.substr(0, mark);
    const node_id start = static_cast<node_id>(state_.modes.back().node);
    const help_result r = ::lumosh::help(view_, start, before);
    if (r.status != match_status::invalid && r.status != match_status::ambiguous) {
        const std::string listing = help_listing(r.entries);
        std::fwrite(listing.data(), 1, listing.size(), stdout);
        std::fflush(stdout);
        return 0;
    }
    caret_error(line, help_error_offset(before, r),
                r.status == match_status::ambiguous ? "% Ambiguous command" : invalid_input);
    return 1;
}

editing_hooks::completion shell::complete(const std::string &before_cursor)
{
    const node_id start = static_cast<node_id>(state_.modes.back().node);
    const completion_result r = ::lumosh::complete(view_, start, before_cursor);
    editing_hooks::completion c;
    if (r.changed) {
        std::size_t same = 0;
        while (same < before_cursor.size() && same < r.line.size() && before_cursor[same] == r.line[same])
            ++same;
        c.erase = before_cursor.size() - same;
        c.insert = r.line.substr(same);
    } else if (r.candidates.size() > 1) {
        for (const std::string &word : r.candidates)
            c.listing += word + "\n";
    }
    return c;
}

} // namespace lumosh
