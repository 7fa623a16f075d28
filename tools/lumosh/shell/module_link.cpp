// SPDX-License-Identifier: MIT
// The shell's connections to the modules.
#include "shell/module_link.hpp"

#include "input/interruption.hpp"

#include <unistd.h>

#include <cerrno>

namespace lumosh {

module_link::module_link(std::string runtime_dir, unsigned timeout_ms)
    : dir_(std::move(runtime_dir)), timeout_ms_(timeout_ms)
{
}

module_link::~module_link()
{
    for (const auto &[module, fd] : connections_)
        ::close(fd);
    hux_buffer_free(&buffer_);
}

void module_link::close_connection(const std::string &module)
{
    if (const auto it = connections_.find(module); it != connections_.end()) {
        ::close(it->second);
        connections_.erase(it);
    }
}

int module_link::call(const std::string &module, std::span<const unsigned char> request,
                      lumo::tools::wire::command_reply &reply, std::string &why)
{
    // A connection that the module closed meanwhile (it was restarted, or
    // dropped it) took none of the request: connect anew, once.
    for (int attempt = 0;; ++attempt) {
        auto it = connections_.find(module);
        if (it == connections_.end()) {
            const int fd = hux_connect(dir_.c_str(), module.c_str());
            if (fd < 0) {
                const int error = errno;
                // A folder refused as untrustworthy says why.
                char text[512] = "";
                if (error != EPIPE && hux_check_runtime_dir(dir_.c_str(), 0, text, sizeof text) != 0)
                    why = text;
                errno = error;
                return error;
            }
            it = connections_.emplace(module, fd).first;
        }
        int called = 0;
        {
            const interrupt_ends_connection on_interrupt(it->second);
            called = hux_call(it->second, request.data(), request.size(), timeout_ms_, &buffer_);
        }
        if (called == 0 && !interrupt_requested())
            break;
        const int error = interrupt_requested() ? EINTR : errno;
        // A late reply, or none, would answer the next request: start over.
        close_connection(module);
        if (error == ENOTCONN && attempt == 0)
            continue;
        errno = error == ENOTCONN ? EPIPE : error;
        return errno;
    }
    if (!lumo::tools::wire::decode_reply(std::span(buffer_.data, buffer_.size), reply, why)) {
        close_connection(module);
        errno = EPROTO;
        return EPROTO;
    }
    return 0;
}

} // namespace lumosh
