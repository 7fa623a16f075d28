// SPDX-License-Identifier: MIT
// One lumosh session: lines run against the tree, and the editor's '?' and TAB answered.
#include "shell/shell.hpp"

#include "engine/help.hpp"
#include "engine/tokenizer.hpp"
#include "shell/access_checks.hpp"
#include "shell/handlers.hpp"
#include "shell/output_filters.hpp"

#include "common/printable.hpp"

#include "support/heap_text.hpp"

#include <lumoboot.h>

#include <cstdio>
#include <optional>

namespace lumosh {

namespace {

// The debug bit ("EOL param debug") under which every served command dumps
// its parameter record first.
constexpr std::uint32_t argument_dump_bit = 0x2;

constexpr const char invalid_input[] = "% Invalid input detected at '^' marker.";

// Output capture around one handler: what it prints through lumo_buf_printf
// is collected, for the filter to work on.
class capture_scope {
public:
    capture_scope()
    {
        lumo_reset_redir2buf();
        lumo_set_redir2buf();
    }
    capture_scope(const capture_scope &) = delete;
    capture_scope &operator=(const capture_scope &) = delete;
    ~capture_scope() { take(); }
    // The text captured so far; capture is off afterwards.
    std::string take()
    {
        const lumo::heap_text buf(lumo_get_buf());
        std::string text(buf ? buf.get() : "", buf ? static_cast<std::size_t>(lumo_get_buf_len()) : 0);
        lumo_reset_redir2buf();
        return text;
    }
};

// The mode command a Func_ID names; none for every other.
mode_command mode_command_of(std::string_view func_id)
{
    static constexpr struct {
        std::string_view func_id;
        mode_command command;
    } commands[] = {
        {"mode_exit", mode_command::exit},     {"mode_end", mode_command::end},
        {"mode_do", mode_command::run_at_top}, {"config_mode", mode_command::enter},
        {"vsan_db_mode", mode_command::enter}, {"zone_config", mode_command::enter},
    };
    for (const auto &c : commands)
        if (c.func_id == func_id)
            return c.command;
    return mode_command::none;
}

std::size_t columns(std::string_view text)
{
    std::size_t n = 0;
    for (unsigned char c : text)
        n += (c & 0xC0u) != 0x80u; // UTF-8 continuation bytes take no column
    return n;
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

// The filter after the "|" node of the matched path, if there is one; the
// line is cut before the "|", to the command's own words.
output_filter take_filter(const tree_view &view, matched_line &m)
{
    const auto &path = m.path();
    output_filter filter;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (view.is_parameter(path[i].node) || view.token(path[i].node) != "|")
            continue;
        if (i + 1 < path.size())
            filter.kind = filter_by_name(std::string(view.token(path[i + 1].node)));
        if (i + 2 < path.size() && path[i + 2].value >= 0)
            filter.pattern = m.value(static_cast<std::size_t>(path[i + 2].value)).text;
        m.cut_before(view, i);
        break;
    }
    return filter;
}

// The mode node the line enters, if any, and the prompt of the deepest mode
// node on its path that gives one (none: the mode keeps the present prompt).
struct mode_entry {
    std::optional<node_id> node;
    std::optional<std::string> prompt;
};

mode_entry entered_mode(const tree_view &view, const matched_line &m)
{
    mode_entry entry;
    entry.node = m.submode_node(view);
    if (!entry.node)
        return entry;
    for (auto s = m.path().rbegin(); s != m.path().rend(); ++s)
        if (view.is_submode(s->node) && !view.submode_prompt(s->node).empty()) {
            entry.prompt = std::string(view.submode_prompt(s->node));
            break;
        }
    return entry;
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
    std::string caret;
    if (state_.interactive) {
        // The line stands after the prompt, as the person typed it.
        caret = caret_line(columns(prompt()), line, offset);
    } else {
        // Shown back with its control characters escaped (its tabs kept),
        // the caret under the same word of what is shown.
        using lumo::tools::printable;
        const std::string shown = printable(line, lumo::tools::tabs::kept);
        std::fprintf(stderr, "%s\n", shown.c_str());
        const std::size_t at = printable(std::string_view(line).substr(0, offset), lumo::tools::tabs::kept).size();
        caret = caret_line(0, shown, at);
    }
    std::fprintf(stderr, "%s\n%s\n", caret.c_str(), text);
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
    match(view_, state_.modes[level].node, line, tokens, current_);
    if (current_.status() == match_status::complete)
        return serve(line, tokens, current_);
    // A command of an enclosing mode (not the top one) leaves the sub-modes
    // below it, as such shells do.
    for (std::size_t up = level; up-- > 1;) {
        match(view_, state_.modes[up].node, line, tokens, parent_);
        if (parent_.status() == match_status::complete) {
            state_.modes.resize(up + 1);
            return serve(line, tokens, parent_);
        }
    }
    return report(line, tokens, current_);
}

int shell::serve(const std::string &line, std::span<const token> tokens, matched_line &m)
{
    const output_filter filter = take_filter(view_, m);
    if (m.status() != match_status::complete)
        return report(line, tokens, m);
    const command_context context{state_.user.name, state_.session_id, state_.vty_id, 1};
    if (m.fill_pinfo(view_, context) != 0)
        return report(line, tokens, m);
    m.info().user_perms_mask = state_.user.perms;

    const std::string refusal = access_refusal(state_, view_, m);
    if (!refusal.empty()) {
        message(("% " + refusal).c_str());
        return 1;
    }
    if (lumo_lib_debug_filter_get() & argument_dump_bit) {
        std::fflush(stdout);
        print_pinfo(&m.info());
    }

    const std::optional<node_id> serving = m.serving_node(view_);
    const std::string_view func_id = serving ? view_.func_id(*serving) : std::string_view();
    const mode_command mode = mode_command_of(func_id);
    const handler fn = mode == mode_command::none && serving ? find_handler(func_id) : nullptr;
    const mode_entry entry = entered_mode(view_, m);
    if (mode == mode_command::none && !fn && (serving || !entry.node)) {
        // Nothing here serves the command: the standard message of a
        // serving process that cannot be reached.
        std::fflush(stdout);
        lumo_print_communication_failure_message();
        return 1;
    }

    // Known before the command runs: "do" runs its line in this one's storage.
    const std::string text = m.command_text();
    int status = 0;
    std::string output;
    if (mode != mode_command::none) {
        status = run_mode_command(mode, m) == 0 ? 0 : 1;
    } else if (fn) {
        capture_scope capture;
        status = fn(state_, {view_, m}) == 0 ? 0 : 1;
        output = capture.take();
    }

    const auto previous = state_.previous_output.find(text);
    const std::string fault =
        print_filtered(filter, output, previous != state_.previous_output.end() ? &previous->second : nullptr);
    if (!fault.empty()) {
        message(("% " + fault).c_str());
        return 1;
    }
    std::fflush(stdout);
    state_.previous_output[text] = std::move(output);

    if (status == 0 && entry.node)
        state_.modes.push_back({*entry.node, entry.prompt ? *entry.prompt : state_.modes.back().prompt});
    return status;
}

int shell::run_mode_command(mode_command command, const matched_line &m)
{
    switch (command) {
    case mode_command::exit:
        if (state_.modes.size() > 1)
            state_.modes.pop_back();
        else
            state_.quit = true;
        return 0;
    case mode_command::end:
        state_.modes.resize(1);
        return 0;
    case mode_command::run_at_top: {
        const char *line = text_argument(m);
        return run_at_top(line ? line : "");
    }
    case mode_command::enter: // the mode is entered once the line is served
    case mode_command::none:
        break;
    }
    return 0;
}

int shell::run_at_top(const std::string &line)
{
    // "do LINE": the line runs at the top, and the mode stays as it was.
    std::vector<mode_level> saved = state_.modes;
    state_.modes.resize(1);
    const int status = run_line(line);
    state_.modes = std::move(saved);
    return status < 0 ? 0 : status;
}

std::string shell::help(const std::string &before_cursor)
{
    const node_id start = state_.modes.back().node;
    const help_result r = ::lumosh::help(view_, start, before_cursor);
    if (r.status != match_status::invalid && r.status != match_status::ambiguous)
        return help_listing(r.entries);
    return caret_line(columns(prompt()), before_cursor, help_error_offset(before_cursor, r)) + "\n" +
           (r.status == match_status::ambiguous ? "% Ambiguous command\n" : std::string(invalid_input) + "\n");
}

int shell::help_line(const std::string &line, std::size_t mark)
{
    const std::string before = line.substr(0, mark);
    const node_id start = state_.modes.back().node;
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
    const node_id start = state_.modes.back().node;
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
