// SPDX-License-Identifier: MIT
// lumod started for one session (lumosh --serve): in a runtime folder of its
// own under the temporary folder, with its log beside it, ended by its
// process id when the session ends; it ends by itself if the shell dies.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace lumosh {

class served_modules {
public:
    served_modules() = default;
    ~served_modules() { stop(); }
    served_modules(const served_modules &) = delete;
    served_modules &operator=(const served_modules &) = delete;

    // Starts lumod on the tree and waits until its queues are open. False
    // with `error` (and what lumod logged) when it could not.
    // `config_dir` (empty: lumod's default) is where the modules read the
    // files that commands name.
    bool start(const std::string &tree_path, std::uint16_t root, const std::string &startup_path,
               const std::string &config_dir, unsigned timeout_ms, std::string &error);
    // The folder of the queues.
    const std::string &runtime_dir() const { return runtime_dir_; }
    // Ends lumod and removes the folder.
    void stop();

private:
    pid_t pid_ = -1;
    std::string folder_; // made for the session: the runtime folder and the log
    std::string runtime_dir_;
    std::string log_;
};

} // namespace lumosh
