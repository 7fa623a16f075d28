// SPDX-License-Identifier: MIT
// Module cfg: the running configuration, which the modules start with
// (lumod --startup FILE): shown, compared with a file, erased.
#include "modules/module_list.hpp"
#include "modules/printed.hpp"

#include "common/config_folder.hpp"

#include <unistd.h>

#include <string>

namespace lumod {

namespace {

struct running_config {
    bool loaded = false;
    std::string text;
};

running_config &running()
{
    static running_config r;
    return r;
}

bool load(const module_setup &setup, std::string &)
{
    running().loaded = setup.startup_given;
    running().text = setup.startup_text;
    return true;
}

bool have_config(served_command &cmd)
{
    if (!running().loaded)
        cmd.refuse("No configuration: the modules started without one (lumod --startup FILE, lumosh --serve --config FILE)");
    return running().loaded;
}

int show_running(served_command &cmd)
{
    if (!have_config(cmd))
        return 1;
    const std::string &t = running().text;
    return t.empty() || lumo_buf_printf("%.*s", static_cast<int>(t.size()), t.data()) >= 0 ? 0 : 1;
}

// The file is read with the module's rights, so only for a shell of the
// module's own user: for another user it could show what that user may not
// read. It is a file of the configuration folder (lumod --config-dir), and
// nothing outside it is read.
int show_running_diff(served_command &cmd)
{
    if (!have_config(cmd))
        return 1;
    const char *given = cmd.text_argument();
    const std::string name = given ? given : "";
    if (cmd.peer.uid != ::geteuid()) {
        cmd.refuse(printable_text(name) + ": files are read for the user that module " + cmd.module.name +
                   " runs as only");
        return 1;
    }
    std::string other, error;
    if (!lumo::tools::read_folder_config(cmd.module.config_folder, name, other, error)) {
        cmd.refuse(printable_text(name) + ": " + error);
        return 1;
    }
    return print_captured(cmd, [&] { lumo_diff(running().text.c_str(), other.c_str()); }) ? 0 : 1;
}

// The shell has asked the user first.
int write_erase(served_command &cmd)
{
    if (!have_config(cmd))
        return 1;
    running().text.clear();
    return lumo_buf_printf("Configuration erased\n") < 0;
}

constexpr handler_entry handlers[] = {
    {"show_running", 0, show_running},
    {"show_running_diff", 0, show_running_diff},
    {"write_erase", 0, write_erase},
};

} // namespace

const module_handlers cfg_module{"cfg", handlers, load};

} // namespace lumod
