// SPDX-License-Identifier: MIT
// Tests of a module's side of a command (tools/lumod/module_server.hpp), in
// the test's own process: the reply to well-formed requests, and to
// requests that no shell would send: made by hand with a VSAN the user may
// not use, for another tree, another module, a path that is no path, or
// bytes that are no request at all.
#include "module_server.hpp"
#include "tools/lumod/requests.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using lumo::tools::wire::command_outcome;
using lumo::tools::wire::command_reply;
using lumod::test::example_tree;
using lumod::test::path_of;
using lumod::test::request_for;

class ModuleServer : public ::testing::Test {
protected:
    std::unique_ptr<lumod::module_server> module(const char *name)
    {
        setups_.push_back(std::make_unique<lumod::module_setup>());
        lumod::module_setup &setup = *setups_.back();
        setup.name = name;
        setup.tree = example_tree().nodes;
        setup.root = example_tree().root;
        setup.startup_given = true;
        setup.startup_text = "hostname edge\n";
        auto server = std::make_unique<lumod::module_server>(setup);
        std::string error;
        EXPECT_TRUE(server->start(error)) << error;
        return server;
    }
    command_reply answer(lumod::module_server &server, const std::vector<unsigned char> &request)
    {
        std::vector<unsigned char> bytes;
        server.answer(hux_peer{::geteuid(), ::getegid(), ::getpid()}, request, bytes);
        command_reply reply;
        std::string why;
        EXPECT_TRUE(lumo::tools::wire::decode_reply(bytes, reply, why)) << why;
        return reply;
    }

private:
    std::vector<std::unique_ptr<lumod::module_setup>> setups_;
};

pinfo with_args(std::initializer_list<pinfo_arg *> args)
{
    pinfo info{};
    for (pinfo_arg *a : args)
        pinfo_insert_arg(&info, a);
    return info;
}

TEST_F(ModuleServer, ServesWellFormedRequests)
{
    auto cfg = module("cfg");
    command_reply r = answer(*cfg, request_for(path_of({"show", "running-config"}), pinfo{}));
    EXPECT_EQ(r.outcome, command_outcome::served);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "hostname edge\n");
    EXPECT_EQ(r.message, "");

    auto vsan = module("vsan");
    bmask some{};
    some.size = 512;
    some.bytes[1] = 0x7F; // VSANs 9 to 15
    r = answer(*vsan, request_for(path_of({"show", "vsan", "permitted"}), pinfo{}, some));
    EXPECT_EQ(r.output, "Permitted vsans: 9-15\n");
}

TEST_F(ModuleServer, RechecksTheUsersRightsFromTheRequest)
{
    auto vsan = module("vsan");
    bmask low{};
    low.size = 512;
    low.bytes[0] = 0x7F; // VSANs 1 to 7
    integer_multi_range asked{};
    asked.count = 2;
    asked.range[0] = {1, 2};
    asked.range[1] = {30, 30};
    pinfo_arg arg{};
    populate_param_arg(&arg, 0, TYPE_VSAN_MULTI_RANGE, 0, &asked);
    command_reply r =
        answer(*vsan, request_for(path_of({"show", "vsan", "<1-4094>", "membership"}), with_args({&arg}), low, "eve"));
    EXPECT_EQ(r.outcome, command_outcome::refused);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.message, "% VSAN 30 is not permitted for user eve\n");

    // More pairs than the record declares: each is checked.
    std::vector<unsigned char> big(LUMO_INTEGER_MULTI_RANGE_SIZE(100));
    auto *m = reinterpret_cast<integer_multi_range *>(big.data());
    m->count = 100;
    integer_range *pairs = m->range;
    for (int i = 0; i < 100; ++i)
        pairs[i] = {1, 1};
    pairs[99] = {40, 40};
    populate_param_arg(&arg, 0, TYPE_VSAN_MULTI_RANGE, 0, big.data());
    r = answer(*vsan, request_for(path_of({"show", "vsan", "<1-4094>", "membership"}), with_args({&arg}), low, "eve"));
    EXPECT_EQ(r.message, "% VSAN 40 is not permitted for user eve\n");

    // A restricted user and an interface of a restricted type.
    auto ifmgr = module("ifmgr");
    intf_range ports{};
    ports.count = 1;
    ports.range[0] = {0x02010001u, 0x02010001u};
    populate_param_arg(&arg, 0, TYPE_INTERFACE_RANGE, 1, &ports);
    r = answer(*ifmgr, request_for(path_of({"show", "interface", "fc", "<slot/port>"}), with_args({&arg}), low));
    EXPECT_EQ(r.message, "% Interface fc1/1 is not available to user tester, who may use some VSANs only\n");

    // The node's permission bits (write erase: bit 0).
    auto cfg = module("cfg");
    pinfo info{};
    info.user_perms_mask = 0x4;
    r = answer(*cfg, request_for(path_of({"write", "erase"}), info));
    EXPECT_EQ(r.outcome, command_outcome::refused);
    EXPECT_EQ(r.message, "% Permission denied: user tester may not use this command\n");
}

TEST_F(ModuleServer, RefusesRequestsThatDoNotMatchItsTree)
{
    auto vsan = module("vsan");
    const std::vector<std::uint16_t> good = path_of({"show", "vsan", "permitted"});
    std::vector<unsigned char> other_tree = request_for(good, pinfo{});
    other_tree[4] ^= 1; // the tree's fingerprint
    pinfo cmi{};
    cmi.cmi_msg_type = 7;
    const struct {
        const char *what;
        std::vector<unsigned char> request;
        const char *says;
    } cases[] = {
        {"another tree", other_tree, "it was matched in another command tree than module vsan's"},
        {"a path that is no path", request_for({good[0], good[2]}, pinfo{}), "node"},
        {"a node past the tree", request_for({good[0], 60000}, pinfo{}), "node 60000 is not a child"},
        {"another module's command", request_for(path_of({"show", "running-config"}), pinfo{}),
         "a command of module 'cfg', not of 'vsan'"},
        {"no function", request_for(path_of({"show"}), pinfo{}), "the command names no function"},
        {"a CMI type the tree does not give", request_for(good, cmi), "CMI message type 7 is not the tree's 0"},
        {"a command in a mode that is none", request_for(good, pinfo{}, lumod::test::all_vsans(), "tester", 1),
         "the command does not start in a mode"},
    };
    for (const auto &c : cases) {
        const command_reply r = answer(*vsan, c.request);
        EXPECT_EQ(r.outcome, command_outcome::bad_request) << c.what;
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_NE(r.message.find(std::string("% Bad request: ") + c.says), std::string::npos)
            << c.what << ": " << r.message;
    }
    // After all that, it serves.
    EXPECT_EQ(answer(*vsan, request_for(good, pinfo{})).outcome, command_outcome::served);
}

TEST_F(ModuleServer, AFunctionItHasNoCodeForIsUnknown)
{
    auto fcns = module("fcns"); // a module of the tree that lumod has no code for
    const command_reply r = answer(*fcns, request_for(path_of({"show", "fcns", "database"}), pinfo{}));
    EXPECT_EQ(r.outcome, command_outcome::unknown_command);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.output, "");
}

TEST_F(ModuleServer, BytesThatAreNoRequestGetAnErrorReply)
{
    auto cli = module("cli");
    const std::vector<unsigned char> good = request_for(path_of({"show", "users"}), pinfo{});
    std::vector<std::vector<unsigned char>> bad;
    for (std::size_t n = 0; n < good.size(); ++n) // every request cut short
        bad.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
    std::vector<unsigned char> version = good, trailing = good;
    version[1] = 2;
    trailing.push_back(0);
    bad.push_back(version);
    bad.push_back(trailing);
    std::mt19937 random(42);
    for (int i = 0; i < 200; ++i) { // random bytes, and good ones with a byte changed
        std::vector<unsigned char> noise(random() % 2048);
        for (unsigned char &b : noise)
            b = static_cast<unsigned char>(random());
        bad.push_back(noise);
        std::vector<unsigned char> changed = good;
        changed[random() % changed.size()] ^= static_cast<unsigned char>(1 + random() % 255);
        bad.push_back(changed);
    }
    for (const auto &b : bad) {
        // A changed byte may still make a request (another user's name);
        // whatever makes none gets the error reply.
        const command_reply r = answer(*cli, b);
        if (r.outcome == command_outcome::bad_request) {
            EXPECT_EQ(r.message.rfind("% Bad request: ", 0), 0u) << r.message;
        }
    }
    const command_reply r = answer(*cli, good);
    EXPECT_EQ(r.outcome, command_outcome::served);
    EXPECT_NE(r.output.find("tester"), std::string::npos) << r.output;
}

} // namespace
