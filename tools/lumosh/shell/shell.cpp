// SPDX-License-Identifier: MIT
// One lumosh session: lines run against the tree, and the editor's '?' and TAB answered.
#include "shell/shell.hpp"

#include "engine/help.hpp"
#include "engine/tokenizer.hpp"
#include "input/interruption.hpp"
#include "shell/handlers.hpp"
#include "shell/confirmations.hpp"
#include "shell/output_filters.hpp"

#include "common/access_checks.hpp"
#include "common/password_mask.hpp"
#include "common/printable.hpp"

#include "support/heap_text.hpp"
#include "support/secret_wipe.hpp"

#include <lumoboot.h>

#include <algorithm>
#include <cerrno>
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
        {"vsan_db_mode", mode_command::enter},
        // A mode whose command a module serves (zone_config, which makes the
        // zone) is entered once the module has served it.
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
// The tokens and help texts are the image's, shown escaped.
std::string help_listing(const std::vector<help_entry> &entries)
{
    using lumo::tools::printable;
    std::size_t width = 0;
    for (const help_entry &e : entries)
        width = std::max(width, printable(e.token).size());
    std::string out;
    for (const help_entry &e : entries) {
        const std::string token = printable(e.token);
        out += "  " + token;
        if (!e.help.empty())
            out += std::string(width - token.size() + 2, ' ') + printable(e.help);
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
    // The mode's prompt is the image's.
    return mode.empty() ? "switch# " : "switch(" + lumo::tools::printable(mode) + ")# ";
}

shell::shell(shell_state &state)
    : state_(state), view_(state.tree.nodes, state.tree.root)
{
    if (state_.modes.empty()) {
        mode_level top;
        top.node = state_.tree.root;
        state_.modes.push_back(std::move(top));
    }
}

void shell::caret_error(const std::string &line, std::size_t offset, const char *text)
{
    std::fflush(stdout);
    std::string caret;
    if (state_.interactive) {
        // The line stands after the prompt, as the person typed it.
        caret = caret_line(columns(prompt()), line, offset);
    } else {
        // Shown back with its passwords masked and its control characters
        // escaped (its tabs kept), the caret under the same word of what is
        // shown.
        using lumo::tools::printable;
        const lumo::tools::masked_line masked(line);
        const std::string shown = printable(masked.text(), lumo::tools::tabs::kept);
        std::fprintf(stderr, "%s\n", shown.c_str());
        const std::size_t at =
            printable(std::string_view(masked.text()).substr(0, masked.offset_of(offset)), lumo::tools::tabs::kept)
                .size();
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
    pinfo &info = m.info();
    info.user_perms_mask = state_.user.perms;
    info.debug_flag = static_cast<std::int32_t>(lumo_lib_debug_filter_get()); // the session's, for show debugging
    if (!add_mode_arguments(m)) {
        message("% Too many arguments: a command in this mode carries at most 64 with the mode's");
        return 1;
    }

    std::vector<std::uint16_t> nodes;
    for (const match_step &step : m.path())
        nodes.push_back(step.node);
    const lumo::tools::user_rights rights{state_.user.name, state_.user.vsans, state_.user.vsan_restricted,
                                          state_.user.perms};
    const std::string refusal = lumo::tools::access_refusal(rights, state_.tree.nodes, nodes, info);
    if (!refusal.empty()) {
        message(("% " + refusal).c_str());
        return 1;
    }

    // Who serves the line: the shell itself (its mode commands and its own
    // handlers), else the module of its node, the nearest above it.
    const std::optional<node_id> serving = m.serving_node(view_);
    const std::string_view func_id = serving ? view_.func_id(*serving) : std::string_view();
    const mode_command mode = mode_command_of(func_id);
    const handler fn = mode == mode_command::none && serving ? find_handler(func_id) : nullptr;
    const std::string module = mode == mode_command::none && !fn && serving ? module_of(m, *serving) : std::string();
    if (!module.empty())
        info.hux_q = queue_number(module);
    if (lumo_lib_debug_filter_get() & argument_dump_bit) {
        std::fflush(stdout);
        print_pinfo(&info);
    }
    const mode_entry entry = entered_mode(view_, m);
    if (mode == mode_command::none && !fn && module.empty() && (serving || !entry.node)) {
        // Nothing serves the command: the standard message of a serving
        // process that cannot be reached.
        std::fflush(stdout);
        lumo_print_communication_failure_message();
        return 1;
    }

    // Known before the command runs: "do" runs its line in this one's storage.
    const std::string text = m.command_text();
    int status = 0;
    std::string output, said;
    if (mode != mode_command::none) {
        status = run_mode_command(mode, m) == 0 ? 0 : 1;
    } else if (fn) {
        capture_scope capture;
        status = fn(state_, {view_, m}) == 0 ? 0 : 1;
        output = capture.take();
    } else if (!module.empty()) {
        bool replied = false;
        status = send_to_module(module, m, func_id, output, said, replied);
        if (!replied && interrupt_requested()) {
            // Ctrl-C ended the wait for the reply.
            clear_interrupt();
            message("\n% Interrupted");
            return 1;
        }
        if (!replied) {
            // No reply: nothing to filter, and the standard message said
            // why. A message of the shell's own goes to standard error.
            if (!said.empty()) {
                std::fflush(stdout);
                std::fwrite(said.data(), 1, said.size(), stderr);
                std::fflush(stderr);
            }
            return status;
        }
    }

    const auto previous = state_.previous_output.find(text);
    const std::string fault =
        print_filtered(filter, output, previous != state_.previous_output.end() ? &previous->second : nullptr);
    if (!fault.empty()) {
        message(("% " + fault).c_str());
        return 1;
    }
    if (interrupt_requested()) {
        // Ctrl-C stopped the command: what it printed is not its output.
        clear_interrupt();
        message("\n% Interrupted");
        return 1;
    }
    std::fflush(stdout);
    if (!said.empty()) {
        std::fwrite(said.data(), 1, said.size(), stderr);
        std::fflush(stderr);
    }
    state_.previous_output[text] = std::move(output);

    // A negated command ("no zone name z vsan 1") leaves nothing to enter.
    if (status == 0 && entry.node && !m.no_flag())
        enter_mode(m, *entry.node, entry.prompt ? *entry.prompt : state_.modes.back().prompt);
    return status;
}

std::string shell::module_of(const matched_line &m, node_id serving) const
{
    bool at_or_above = false;
    for (auto s = m.path().rbegin(); s != m.path().rend(); ++s) {
        at_or_above = at_or_above || s->node == serving;
        if (at_or_above && !view_.module_id(s->node).empty())
            return std::string(view_.module_id(s->node));
    }
    return state_.modes.back().module;
}

std::int32_t shell::queue_number(const std::string &module) const
{
    const auto &names = state_.module_names;
    const auto at = std::lower_bound(names.begin(), names.end(), module);
    return at != names.end() && *at == module ? static_cast<std::int32_t>(at - names.begin()) + 1 : 0;
}

bool shell::add_mode_arguments(matched_line &m)
{
    const std::shared_ptr<const mode_arguments> &mode = state_.modes.back().args;
    if (!mode)
        return true;
    pinfo &info = m.info();
    if (info.num_args + mode->args.size() > LUMO_PINFO_MAX_ARGS)
        return false;
    for (std::size_t i = mode->args.size(); i-- > 0;)
        pinfo_insert_arg_at_index(&info, const_cast<pinfo_arg *>(&mode->args[i]), 0);
    return true;
}

void shell::enter_mode(const matched_line &m, node_id node, std::string prompt)
{
    const mode_level &here = state_.modes.back();
    mode_level next;
    next.node = node;
    next.prompt = std::move(prompt);
    next.chain = here.chain;
    for (const match_step &step : m.path())
        next.chain.push_back(step.node);
    next.module = here.module;
    for (auto n = next.chain.rbegin(); n != next.chain.rend(); ++n)
        if (!view_.module_id(*n).empty()) {
            next.module = std::string(view_.module_id(*n));
            break;
        }
    // The mode's commands carry what entered it: its arguments and those
    // of the enclosing modes, which the filled record already holds.
    const pinfo &info = m.info();
    if (info.num_args > 0) {
        auto args = std::make_shared<mode_arguments>();
        args->values.reserve(info.num_args);
        args->args.reserve(info.num_args);
        for (unsigned i = 0; i < info.num_args; ++i) {
            if (!info.args[i])
                continue;
            pinfo_arg arg = *info.args[i];
            if (arg.value) {
                args->values.push_back(*static_cast<const value_record *>(arg.value));
                arg.value = &args->values.back();
            }
            args->args.push_back(arg);
        }
        next.args = std::move(args);
    }
    state_.modes.push_back(std::move(next));
}

int shell::send_to_module(const std::string &module, const matched_line &m, std::string_view func_id,
                          std::string &output, std::string &said, bool &replied)
{
    replied = false;
    if (confirm(func_id, output) == confirmation::no) {
        replied = true; // the shell's answer stands for the module's
        return 1;
    }
    const mode_level &mode = state_.modes.back();
    request_.path.assign(mode.chain.begin(), mode.chain.end());
    for (const match_step &step : m.path())
        request_.path.push_back(step.node);
    request_.command_start = static_cast<std::uint16_t>(mode.chain.size());
    if (!fingerprint_)
        fingerprint_ = lumo::tools::wire::tree_fingerprint(state_.tree.nodes.data(), state_.tree.nodes.size_bytes());
    request_.tree = *fingerprint_;
    request_.vsans = state_.user_vsan_runs;
    request_.folder = state_.folder;
    std::string why;
    if (!lumo::tools::wire::encode_request(request_, m.info(), request_bytes_, why)) {
        said = "% This command cannot be sent to module " + module + ": " + why + "\n";
        return 1;
    }
    const int error = state_.modules->call(module, request_bytes_, reply_, why);
    // A URI argument carries its password: no copy of it stays behind.
    lumo::wipe_secret(request_bytes_.data(), request_bytes_.size());
    if (error == EINTR)
        return 1; // Ctrl-C: the caller says so
    if (error != 0 && !why.empty() && error != EPROTO) {
        said = "% " + lumo::tools::printable(why) + "\n";
        return 1;
    }
    if (error != 0) {
        // The library's standard messages: EPIPE and ETIME as the transport
        // reports them, any other fault as an internal error.
        std::fflush(stdout);
        errno = error;
        lumo_print_hux_error_message(state_.modes.size() > 1 ? LUMO_TIMEOUT_NO_RESPONSE : LUMO_TIMEOUT_TRY_AGAIN,
                                     error);
        std::fflush(stdout);
        return 1;
    }
    if (reply_.outcome == lumo::tools::wire::command_outcome::unknown_command) {
        std::fflush(stdout);
        lumo_print_communication_failure_message();
        return 1;
    }
    replied = true;
    output = std::move(reply_.output);
    said = std::move(reply_.message);
    return reply_.status == 0 ? 0 : 1;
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
            c.listing += lumo::tools::printable(word) + "\n";
    }
    return c;
}

} // namespace lumosh
