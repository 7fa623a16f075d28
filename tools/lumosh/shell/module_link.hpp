// SPDX-License-Identifier: MIT
// The shell's side of the message transport: one connection to each module
// it has sent a command to, kept for the next command and made anew when
// the module has gone (restarted, or dropped it); a request and its reply
// within the time limit.
#pragma once

#include "common/command_wire.hpp"

#include "hux.h"

#include <map>
#include <span>
#include <string>
#include <vector>

namespace lumosh {

class module_link {
public:
    module_link(std::string runtime_dir, unsigned timeout_ms);
    ~module_link();
    module_link(const module_link &) = delete;
    module_link &operator=(const module_link &) = delete;

    const std::string &runtime_dir() const { return dir_; }

    // Sends `request` to module `module` and reads its reply into `reply`.
    // 0, or the transport's error number (EPIPE: nobody serves the module or
    // it went away; ETIME: no reply in time; EPROTO: a reply that makes no
    // sense, with `why`; the error of a runtime folder refused as
    // untrustworthy, with `why`), which is also left in errno.
    int call(const std::string &module, std::span<const unsigned char> request, lumo::tools::wire::command_reply &reply,
             std::string &why);

private:
    void close_connection(const std::string &module);

    std::string dir_;
    unsigned timeout_ms_;
    std::map<std::string, int> connections_;
    hux_buffer buffer_{};
};

} // namespace lumosh
