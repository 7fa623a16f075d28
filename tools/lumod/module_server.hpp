// SPDX-License-Identifier: MIT
// One module's side of a command: the request read and checked against the
// module's own tree (the node path, its module, its CMI type), the user's
// rights checked again from the request's context (node permissions, VSANs,
// interfaces), the handler found by Func_ID and CMI type and run with its
// output captured, and the reply. Hostile bytes get an error reply; nothing
// in a request can make the module read outside it or its tree.
#pragma once

#include "common/command_wire.hpp"
#include "served_command.hpp"

#include "hux.h"

#include <lumoboot.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace lumod {

struct serve_limits {
    std::vector<uid_t> allowed_uids;
    unsigned client_timeout_ms = 10000;
};

class module_server {
public:
    explicit module_server(const module_setup &setup);
    module_server(const module_server &) = delete;
    module_server &operator=(const module_server &) = delete;
    ~module_server();

    // Runs the module's start (reading its configuration); false with
    // `error` when it cannot serve.
    bool start(std::string &error);
    // The reply to one request from `peer`; there always is one.
    void answer(const hux_peer &peer, std::span<const unsigned char> request, std::vector<unsigned char> &reply);
    // Serves the queue `listen_fd` until `stop_fd` becomes readable; the
    // process's exit status.
    int serve(int listen_fd, const serve_limits &limits, int stop_fd);

private:
    lumo::tools::wire::command_reply &check_and_run(const hux_peer &peer);

    const module_setup &setup_;
    const module_handlers *code_; // null: a module that lumod has no code for
    std::uint64_t fingerprint_ = 0;
    lumo::tools::wire::command_request request_;
    std::unique_ptr<lumo::tools::wire::decoded_pinfo> info_;
    lumo::tools::wire::command_reply reply_;
    bmask vsans_{};
    std::vector<unsigned char> encoded_;
};

// The module named `name` among lumod's, or null.
const module_handlers *module_code(std::string_view name);
// The handler of `func_id` and `cmi_msg_type` in `code`, or null.
handler_fn find_handler(const module_handlers &code, std::string_view func_id, std::int32_t cmi_msg_type);

} // namespace lumod
