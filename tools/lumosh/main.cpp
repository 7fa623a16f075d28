// SPDX-License-Identifier: MIT
// lumosh: a command shell on a tree image, served by liblumoboot.
#include "input/line_reader.hpp"
#include "shell/options.hpp"
#include "shell/shell.hpp"
#include "shell/tree_loading.hpp"

#include "common/config_reading.hpp"
#include "common/exit_status.hpp"
#include "common/files.hpp"
#include "common/printable.hpp"
#include "common/standard_output.hpp"
#include "common/vsan_list.hpp"

#include <lumoboot.h>

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <new>

#ifndef LUMOSH_VERSION
#define LUMOSH_VERSION "unknown"
#endif

namespace {

// Names and arguments in the text are shown escaped: they could steer the terminal.
int trouble(const std::string &text)
{
    std::fprintf(stderr, "lumosh: %s\n", lumo::tools::printable(text).c_str());
    return lumo::tools::exit_trouble;
}

// Output that could not be written is trouble, whatever the commands said.
int finish_standard_output(int status)
{
    const std::string fault = lumo::tools::close_standard_output();
    return fault.empty() ? status : trouble("standard output: " + fault);
}

std::string login_name()
{
    // getpwuid gives null when the user id has no account entry, as can happen in a container; the
    // fixed name below then stands in.
    if (const passwd *pw = ::getpwuid(::getuid()); pw && pw->pw_name)
        return pw->pw_name;
    return "admin";
}

int run(int argc, char **argv)
{
    const lumosh::parsed_options parsed = lumosh::parse_options(argc, argv);
    if (!parsed.error.empty())
        return trouble(parsed.error + " (see lumosh --help)");
    const lumosh::options &opts = parsed.opts;
    if (opts.help) {
        std::fputs(lumosh::usage_text, stdout);
        return finish_standard_output(lumo::tools::exit_ok);
    }
    if (opts.version) {
        std::printf("lumosh %s\nline editing: %s\nLicense: MIT\n", LUMOSH_VERSION,
                    lumosh::line_editing_built_in() ? "built in (libedit)" : "not built in: lines are read plainly");
        return finish_standard_output(lumo::tools::exit_ok);
    }

    lumosh::shell_state state;
    std::string error;
    if (!opts.tree_path.empty()) {
        if (!lumosh::load_tree(opts.tree_path, opts.root, state.tree, error))
            return trouble(opts.tree_path + ": " + error);
    } else {
        const lumosh::default_tree_source source = lumosh::system_default_tree();
        if (!lumosh::load_default_tree(source, opts.root, state.tree, error))
            return trouble(source.path + ": " + error);
    }

    state.user.name = opts.user.empty() ? login_name() : opts.user;
    if (opts.vsans_given) {
        if (!lumo::tools::parse_vsan_list(opts.vsans, state.user.vsans, error))
            return trouble("--vsans: " + error);
    } else {
        state.user.vsans.size = 512;
        std::memset(state.user.vsans.bytes, 0xFF, sizeof state.user.vsans.bytes);
    }
    state.user.vsan_restricted = lumo_is_user_vsan_restricted(&state.user.vsans) != 0;
    state.user.perms = opts.perms;
    if (!opts.config_path.empty()) {
        if (!lumo::tools::read_config_text(opts.config_path, state.config_text, error))
            return trouble(opts.config_path + ": " + error);
        state.config_path = opts.config_path;
        state.config_loaded = true;
    }
    state.session_id = std::to_string(::getpid());
    const char *tty = ::isatty(STDIN_FILENO) ? ::ttyname(STDIN_FILENO) : nullptr;
    state.vty_id = tty ? tty : "-";

    lumosh::shell sh(state);

    std::unique_ptr<lumosh::line_reader> reader;
    std::string input_name = lumo::tools::display_name(lumo::tools::standard_stream);
    bool show_prompt = false;
    if (!opts.lines.empty()) {
        reader = lumosh::list_reader(opts.lines);
    } else if (opts.script_given && opts.script != "-") {
        std::FILE *f = std::fopen(opts.script.c_str(), "r");
        if (!f)
            return trouble(opts.script + ": cannot open: " + std::strerror(errno));
        reader = lumosh::file_reader(f);
        input_name = opts.script;
    } else if (::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO)) {
        state.interactive = true;
        lumosh::editing_hooks hooks;
        hooks.help = [&](const std::string &text) { return sh.help(text); };
        hooks.complete = [&](const std::string &text) { return sh.complete(text); };
        reader = lumosh::editing_reader(std::move(hooks));
        show_prompt = !reader; // plain reading on a terminal still prompts
    }
    if (!reader)
        reader = lumosh::stdin_reader();

    int status = lumo::tools::exit_ok; // no command: none refused
    std::string line;
    for (;;) {
        if (state.quit)
            break;
        if (show_prompt) {
            std::fputs(sh.prompt().c_str(), stdout);
            std::fflush(stdout);
        }
        if (!reader->read(sh.prompt(), line)) {
            if (state.interactive)
                std::fputs("\n", stdout);
            if (!reader->failure().empty()) {
                std::fflush(stdout); // what the commands printed comes first
                status = trouble(input_name + ": " + reader->failure());
            }
            break;
        }
        const int rc = sh.run_line(line);
        if (rc >= 0)
            status = rc;
    }
    reader.reset();
    return finish_standard_output(status);
}

} // namespace

int main(int argc, char **argv)
{
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc &) {
        return trouble("out of memory");
    } catch (const std::exception &e) {
        return trouble(e.what());
    }
}
