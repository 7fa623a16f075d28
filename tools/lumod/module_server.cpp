// SPDX-License-Identifier: MIT
// A module's side of a command: check the request, check the user's rights,
// run the handler with its output captured, reply.
#include "module_server.hpp"

#include "common/access_checks.hpp"
#include "common/record_fields.hpp"
#include "support/secret_wipe.hpp"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

namespace lumod {

namespace {

using lumo::tools::field_view;
using lumo::tools::wire::command_outcome;

bool is_child(const array_tree_node &parent, std::uint16_t child)
{
    const unsigned count = std::min<unsigned>(lumo_get_be16(parent.num_children), LUMO_TREE_MAX_CHILDREN);
    for (unsigned i = 0; i < count; ++i)
        if (lumo_get_be16(parent.children[i]) == child)
            return true;
    return false;
}

bool is_submode(const array_tree_node &n)
{
    return (lumo_get_be32(n.action) & LUMO_ACTION_SUBMODE) != 0;
}

// What the tree says of the command the request names.
struct command_facts {
    std::size_t serving = 0; // index in the path
    std::string_view func_id;
    std::string_view module;
    std::int32_t cmi_msg_type = 0;
};

bool read_path(const module_setup &setup, const lumo::tools::wire::command_request &q, command_facts &facts,
               std::string &why)
{
    const std::span<const array_tree_node> tree = setup.tree;
    std::size_t previous = static_cast<std::size_t>(setup.root);
    for (std::uint16_t n : q.path) {
        if (n >= tree.size() || !is_child(tree[previous], n)) {
            why = "node " + std::to_string(n) + " is not a child of node " + std::to_string(previous);
            return false;
        }
        previous = n;
    }
    if (q.command_start > 0 && !is_submode(tree[q.path[q.command_start - 1u]])) {
        why = "the command does not start in a mode";
        return false;
    }
    bool found = false;
    for (std::size_t i = q.path.size(); i-- > q.command_start && !found;) {
        if (!field_view(tree[q.path[i]].Func_ID).empty()) {
            facts.serving = i;
            facts.func_id = field_view(tree[q.path[i]].Func_ID);
            found = true;
        }
    }
    if (!found) {
        why = "the command names no function";
        return false;
    }
    for (std::size_t i = facts.serving + 1; i-- > 0 && facts.module.empty();)
        facts.module = field_view(tree[q.path[i]].module_id);
    if (facts.module != setup.name) {
        why = "a command of module '" + std::string(facts.module) + "', not of '" + setup.name + "'";
        return false;
    }
    for (std::size_t i = q.path.size(); i-- > q.command_start && facts.cmi_msg_type == 0;)
        facts.cmi_msg_type = lumo_get_be16(tree[q.path[i]].cmi_msg_type);
    return true;
}

// What lumo_buf_printf captured, taken; capture is off afterwards.
void take_capture(std::string &out)
{
    char *buf = lumo_get_buf();
    const int len = lumo_get_buf_len();
    out.assign(buf ? buf : "", buf && len > 0 ? static_cast<std::size_t>(len) : 0);
    lumo_reset_redir2buf();
    std::free(buf);
}

int answer_request(void *context, const hux_peer *peer, const unsigned char *request, size_t size,
                   hux_buffer *reply)
{
    auto *server = static_cast<module_server *>(context);
    thread_local std::vector<unsigned char> bytes;
    server->answer(*peer, std::span(request, size), bytes);
    return hux_buffer_append(reply, bytes.data(), bytes.size()) == 0 ? 0 : -1;
}

} // namespace

module_server::module_server(const module_setup &setup)
    : setup_(setup), code_(module_code(setup.name)),
      fingerprint_(lumo::tools::wire::tree_fingerprint(setup.tree.data(), setup.tree.size_bytes())),
      info_(std::make_unique<lumo::tools::wire::decoded_pinfo>())
{
}

module_server::~module_server() = default;

bool module_server::start(std::string &error)
{
    return !code_ || !code_->start || code_->start(setup_, error);
}

lumo::tools::wire::command_reply &module_server::check_and_run(const hux_peer &peer)
{
    lumo::tools::wire::command_reply &r = reply_;
    const auto bad = [&](const std::string &why) -> lumo::tools::wire::command_reply & {
        r.outcome = command_outcome::bad_request;
        r.status = 1;
        r.message = "% Bad request: " + why + "\n";
        return r;
    };
    if (request_.tree != fingerprint_)
        return bad("it was matched in another command tree than module " + setup_.name + "'s");
    command_facts facts;
    std::string why;
    if (!read_path(setup_, request_, facts, why))
        return bad(why);
    const pinfo &info = info_->info;
    if (info.cmi_msg_type != facts.cmi_msg_type)
        return bad("CMI message type " + std::to_string(info.cmi_msg_type) + " is not the tree's " +
                   std::to_string(facts.cmi_msg_type));

    lumo::tools::wire::vsan_mask(request_.vsans, vsans_);
    const std::string user(field_view(info.username));
    const lumo::tools::user_rights rights{user, vsans_, lumo_is_user_vsan_restricted(&vsans_) != 0,
                                         info.user_perms_mask};
    const std::string refusal = lumo::tools::access_refusal(rights, setup_.tree, request_.path, info);
    if (!refusal.empty()) {
        r.outcome = command_outcome::refused;
        r.status = 1;
        r.message = "% " + refusal + "\n";
        return r;
    }

    const handler_fn fn = code_ ? find_handler(*code_, facts.func_id, facts.cmi_msg_type) : nullptr;
    if (!fn) {
        r.outcome = command_outcome::unknown_command;
        r.status = 1;
        return r;
    }
    served_command cmd{setup_, info, request_.path, request_.command_start, request_.path[facts.serving],
                       vsans_, peer, request_.folder, {}};
    if (!setup_.fault.func_id.empty() && setup_.fault.func_id == facts.func_id) {
        if (setup_.fault.end_process)
            ::_exit(3);
        if (setup_.fault.killed)
            ::raise(SIGKILL);
        ::usleep(setup_.fault.sleep_ms * 1000u);
    }
    lumo_reset_redir2buf();
    lumo_set_redir2buf();
    int status = 1;
    try {
        status = fn(cmd) == 0 ? 0 : 1;
    } catch (const std::bad_alloc &) {
        cmd.refuse("Out of memory");
    } catch (const std::exception &e) {
        cmd.refuse(std::string("Internal error: ") + e.what());
    }
    take_capture(r.output);
    r.message = std::move(cmd.message);
    r.status = status;
    r.outcome = status == 0 ? command_outcome::served : command_outcome::failed;
    return r;
}

void module_server::answer(const hux_peer &peer, std::span<const unsigned char> request,
                           std::vector<unsigned char> &reply)
{
    reply_.output.clear();
    reply_.message.clear();
    std::string why;
    if (!lumo::tools::wire::decode_request(request, request_, *info_, why)) {
        reply_.outcome = command_outcome::bad_request;
        reply_.status = 1;
        reply_.message = "% Bad request: " + why + "\n";
    } else {
        check_and_run(peer);
    }
    lumo::tools::wire::encode_reply(reply_, reply);
    // A URI argument carries its password: no copy of it stays behind.
    for (unsigned i = 0; i < info_->info.num_args && i < LUMO_PINFO_MAX_ARGS; ++i)
        if (const pinfo_arg *a = info_->info.args[i]; a && a->type == TYPE_URI && a->value)
            lumo::wipe_secret(a->value, sizeof(uri_info));
}

int module_server::serve(int listen_fd, const serve_limits &limits, int stop_fd)
{
    hux_serve_options o{};
    o.allowed_uids = limits.allowed_uids.data();
    o.allowed_count = limits.allowed_uids.size();
    o.client_timeout_ms = limits.client_timeout_ms;
    o.stop_fd = stop_fd;
    return hux_serve(listen_fd, &o, answer_request, this) == 0 ? 0 : 1;
}

} // namespace lumod
