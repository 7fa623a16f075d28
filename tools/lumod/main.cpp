// SPDX-License-Identifier: MIT
// lumod: serves the commands of a tree image, one process per module.
#include "module_server.hpp"
#include "options.hpp"
#include "supervisor.hpp"

#include "common/config_folder.hpp"
#include "common/config_reading.hpp"
#include "common/exit_status.hpp"
#include "common/printable.hpp"
#include "common/program_trouble.hpp"
#include "common/tree_loading.hpp"

#include "hux.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>

#ifndef LUMOD_VERSION
#define LUMOD_VERSION "unknown"
#endif

namespace {

int trouble(const std::string &text)
{
    return lumo::tools::program_trouble("lumod", text);
}

// The modules the tree names; each must make a queue's name.
bool tree_modules(std::span<const array_tree_node> tree, std::vector<std::string> &names, std::string &error)
{
    names = lumo::tools::module_names(tree);
    for (const std::string &name : names)
        if (!hux_queue_name_ok(name.c_str())) {
            error = "the tree names a module '" + name +
                    "', which is not a module name (letters, digits, '_' and '-', at most 32)";
            return false;
        }
    return true;
}

// Test seams: the user id lumod takes for its own (LUMOD_TEST_OWN_UID), so
// that a test can be another user to it without changing user, and a fault
// a module plays (LUMOD_TEST_FAULT=FUNC_ID:exit, FUNC_ID:kill or
// FUNC_ID:sleep=MS).
uid_t own_uid()
{
    if (const char *v = std::getenv("LUMOD_TEST_OWN_UID"); v && *v)
        return static_cast<uid_t>(std::strtoul(v, nullptr, 10));
    return ::geteuid();
}

lumod::test_fault test_fault()
{
    lumod::test_fault f;
    const char *v = std::getenv("LUMOD_TEST_FAULT");
    const char *colon = v ? std::strchr(v, ':') : nullptr;
    if (!colon)
        return f;
    f.func_id.assign(v, colon);
    if (std::strcmp(colon + 1, "exit") == 0)
        f.end_process = true;
    else if (std::strcmp(colon + 1, "kill") == 0)
        f.killed = true;
    else if (std::strncmp(colon + 1, "sleep=", 6) == 0)
        f.sleep_ms = static_cast<unsigned>(std::strtoul(colon + 7, nullptr, 10));
    return f;
}

int run(int argc, char **argv)
{
    const lumod::parsed_options parsed = lumod::parse_options(argc, argv);
    if (!parsed.error.empty())
        return trouble(parsed.error + " (see lumod --help)");
    const lumod::options &opts = parsed.opts;
    if (opts.help) {
        std::fputs(lumod::usage_text, stdout);
        return std::fflush(stdout) == 0 ? 0 : lumo::tools::exit_trouble;
    }
    if (opts.version) {
        std::printf("lumod %s\n", LUMOD_VERSION);
        return std::fflush(stdout) == 0 ? 0 : lumo::tools::exit_trouble;
    }

    lumo::tools::loaded_tree tree;
    std::string error;
    if (!lumo::tools::load_tree(opts.tree_path, opts.root, tree, error))
        return trouble(opts.tree_path + ": " + error);
    std::vector<std::string> names;
    if (!tree_modules(tree.nodes, names, error))
        return trouble(opts.tree_path + ": " + error);
    for (const std::string &m : opts.modules)
        if (std::find(names.begin(), names.end(), m) == names.end())
            return trouble("--module " + m + ": no node of " + opts.tree_path + " names this module");
    if (!opts.modules.empty())
        names = opts.modules;
    if (names.empty())
        return trouble(opts.tree_path + ": no node names a module, so there is nothing to serve");

    lumod::module_setup shared;
    shared.tree = tree.nodes;
    shared.root = tree.root;
    shared.fault = test_fault();
    shared.config_folder =
        opts.config_dir.empty() ? lumo::tools::default_config_folder(opts.startup_path) : opts.config_dir;
    if (!opts.startup_path.empty()) {
        if (!lumo::tools::read_config_text(opts.startup_path, shared.startup_text, error))
            return trouble(opts.startup_path + ": " + error);
        shared.startup_given = true;
    }

    const char *dir = hux_runtime_dir(opts.runtime_dir.c_str());
    lumod::supervision s;
    for (const std::string &name : names) {
        lumod::supervised_module m;
        m.name = name;
        char why[512] = "";
        if (hux_listen(dir, name.c_str(), &m.listener, why, sizeof why) != 0) {
            for (lumod::supervised_module &made : s.modules)
                hux_unlisten(&made.listener);
            return trouble(why);
        }
        s.modules.push_back(m);
    }

    lumod::serve_limits limits;
    limits.allowed_uids.push_back(own_uid());
    limits.allowed_uids.insert(limits.allowed_uids.end(), opts.allowed_uids.begin(), opts.allowed_uids.end());
    limits.client_timeout_ms = opts.timeout_ms;
    s.ready_fd = opts.ready_fd;
    s.serve = [&](const lumod::supervised_module &m, int stop_fd) {
        lumod::module_setup setup = shared;
        setup.name = m.name;
        lumod::module_server server(setup);
        std::string why;
        if (!server.start(why)) {
            std::fprintf(stderr, "lumod: module %s: %s\n", m.name.c_str(), lumo::tools::printable(why).c_str());
            return lumo::tools::exit_trouble;
        }
        return server.serve(m.listener.fd, limits, stop_fd);
    };
    std::fprintf(stderr, "lumod: serving %zu modules of %s in %s\n", names.size(),
                 lumo::tools::printable(opts.tree_path).c_str(), lumo::tools::printable(dir).c_str());
    return lumod::supervise(s);
}

} // namespace

int main(int argc, char **argv)
{
    return lumo::tools::run_program("lumod", run, argc, argv);
}
