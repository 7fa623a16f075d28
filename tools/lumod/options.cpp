// SPDX-License-Identifier: MIT
// The command line of lumod, read with getopt_long as the other tools read theirs.
#include "options.hpp"

#include "common/options.hpp"

#include <getopt.h>
#include <pwd.h>

#include <cstdlib>

namespace lumod {

const char usage_text[] =
    "Usage: lumod --tree FILE.par [OPTION]...\n"
    "Serves the commands of a tree image: one process for each module that the\n"
    "tree's nodes name (module_id), each with its own queue in the runtime folder.\n"
    "A module that ends is started again, after a back-off while it keeps failing;\n"
    "SIGTERM or SIGINT ends them all. lumod stays in the foreground and logs to\n"
    "standard error.\n"
    "\n"
    "  --tree FILE.par     the tree image, as the shells use it\n"
    "  --root N            the image's root node (default 0)\n"
    "  --runtime-dir DIR   the folder of the queues (default: $LUMO_RUNTIME_DIR,\n"
    "                      else /run/lumo); made with mode 0700 when missing, and\n"
    "                      refused when it is a symbolic link, not a folder,\n"
    "                      writable by others or another user's\n"
    "  --module NAME       serve this module only (repeatable; default: every one)\n"
    "  --startup FILE      the configuration the modules start with: what\n"
    "                      'show running-config' shows\n"
    "  --config-dir DIR    the configuration folder: files named in commands\n"
    "                      ('show running-config diff FILE') are its regular\n"
    "                      files, named without '..' (default: the folder of\n"
    "                      --startup)\n"
    "  --allow-uid UID     serve shells of this user too, by number or name\n"
    "                      (repeatable; by default only lumod's own user)\n"
    "  --timeout MS        a shell's time to send a request once connected, and\n"
    "                      to take its reply (default 10000)\n"
    "  --ready-fd FD       write \"ready\" to this descriptor and close it once\n"
    "                      every queue is open\n"
    "  --help              show this help and exit\n"
    "  --version           show the version and exit\n"
    "\n"
    "Exit status: 0 when stopped by SIGTERM or SIGINT; 2 when it could not start\n"
    "(a usage fault, a tree image that cannot be read or that the check refuses,\n"
    "a startup configuration that cannot be read, a queue that cannot be made).\n";

namespace {

bool user_id(const char *text, uid_t &out)
{
    long long n = 0;
    if (lumo::tools::number_option(text, 0, 0xFFFFFFFEll, n)) {
        out = static_cast<uid_t>(n);
        return true;
    }
    if (const passwd *pw = ::getpwnam(text)) {
        out = pw->pw_uid;
        return true;
    }
    return false;
}

} // namespace

parsed_options parse_options(int argc, char **argv)
{
    enum { tree = 1000, root, runtime_dir, module, startup, config_dir, allow_uid, timeout, ready_fd, version };
    static const option longopts[] = {
        {"tree", required_argument, nullptr, tree},
        {"root", required_argument, nullptr, root},
        {"runtime-dir", required_argument, nullptr, runtime_dir},
        {"module", required_argument, nullptr, module},
        {"startup", required_argument, nullptr, startup},
        {"config-dir", required_argument, nullptr, config_dir},
        {"allow-uid", required_argument, nullptr, allow_uid},
        {"timeout", required_argument, nullptr, timeout},
        {"ready-fd", required_argument, nullptr, ready_fd},
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, version},
        {nullptr, 0, nullptr, 0},
    };
    parsed_options r;
    options &o = r.opts;
    lumo::tools::restart_options();
    long long n = 0;
    for (int c; (c = getopt_long(argc, argv, ":h", longopts, nullptr)) != -1;) {
        const std::string value = optarg ? optarg : "";
        switch (c) {
        case tree:
            o.tree_path = value;
            break;
        case root:
            if (!lumo::tools::number_option(optarg, 0, 65535, n)) {
                r.error = "--root takes a node number from 0 to 65535, not '" + value + "'";
                return r;
            }
            o.root = static_cast<int>(n);
            break;
        case runtime_dir:
            o.runtime_dir = value;
            break;
        case module:
            o.modules.push_back(value);
            break;
        case startup:
            o.startup_path = value;
            break;
        case config_dir:
            if (value.empty()) {
                r.error = "--config-dir needs a folder name";
                return r;
            }
            o.config_dir = value;
            break;
        case allow_uid: {
            uid_t uid = 0;
            if (!user_id(optarg, uid)) {
                r.error = "--allow-uid takes a user id or a user name, not '" + value + "'";
                return r;
            }
            o.allowed_uids.push_back(uid);
            break;
        }
        case timeout:
            if (!lumo::tools::number_option(optarg, 1, 3600000, n)) {
                r.error = "--timeout takes milliseconds from 1 to 3600000, not '" + value + "'";
                return r;
            }
            o.timeout_ms = static_cast<unsigned>(n);
            break;
        case ready_fd:
            if (!lumo::tools::number_option(optarg, 0, 65535, n)) {
                r.error = "--ready-fd takes a descriptor number, not '" + value + "'";
                return r;
            }
            o.ready_fd = static_cast<int>(n);
            break;
        case 'h':
            o.help = true;
            break;
        case version:
            o.version = true;
            break;
        default:
            r.error = lumo::tools::option_fault(c, argv, longopts);
            return r;
        }
    }
    if (optind < argc) {
        r.error = std::string("unexpected operand '") + argv[optind] + "'";
        return r;
    }
    if (!o.help && !o.version && o.tree_path.empty())
        r.error = "--tree FILE.par is needed";
    return r;
}

} // namespace lumod
