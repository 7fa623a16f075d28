// SPDX-License-Identifier: MIT
// Files that commands name (show running-config diff FILE) are
// configuration files: they are read only inside the configuration folder,
// so that a command cannot show /etc/shadow, follow a link out of the folder
// or hang on a FIFO with the rights of the process that serves it.
#pragma once

#include <string>

namespace lumo::tools {

// The message after the file's name for every file a command may not read,
// whatever the reason, so that it tells nothing of what lies outside.
inline constexpr char outside_config_folder[] =
    "not a configuration file (only regular files of the configuration folder, named without '..')";

// The configuration folder when no option names one: the folder of the
// configuration file `config_path` (empty when there is none).
std::string default_config_folder(const std::string &config_path);

// Reads the configuration file `name` of `folder` as read_config_text does.
// `name` is taken inside the folder (an absolute name only when it lies in
// the folder); it may not hold a ".." component, and a symlink may
// be followed only as far as it stays inside the folder; only a regular file
// is opened, without blocking. False with `error` set, as messages show it
// after the name: outside_config_folder for all of that, "cannot open: ..."
// for a name in the folder that does not exist.
bool read_folder_config(const std::string &folder, const std::string &name, std::string &text, std::string &error);

} // namespace lumo::tools
