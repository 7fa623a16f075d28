// SPDX-License-Identifier: MIT
// The decoder of the wire forms between the shell and the serving modules,
// on bytes from outside: the whole input is one message, read as a command
// request and as a reply. Nothing may crash or read past the input, and a
// message that decodes must encode back to exactly its own bytes (the wire
// form has one spelling of each record), and its record must dump.
#include "fuzz_support.hpp"

#include "common/command_wire.hpp"

#include <lumoboot.h>

#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <vector>

// The record dumps.
const lumo::fuzz::standard_output lumo::fuzz::target_output = lumo::fuzz::standard_output::discarded;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static auto info = std::make_unique<lumo::tools::wire::decoded_pinfo>();
    const std::span<const unsigned char> bytes(data, size);
    std::string why;

    lumo::tools::wire::command_request request;
    if (lumo::tools::wire::decode_request(bytes, request, *info, why)) {
        LUMO_FUZZ_CHECK(why.empty());
        std::vector<unsigned char> again;
        LUMO_FUZZ_CHECK(lumo::tools::wire::encode_request(request, info->info, again, why));
        LUMO_FUZZ_CHECK(again.size() == size && std::equal(again.begin(), again.end(), data));
        print_pinfo(&info->info);
    } else {
        LUMO_FUZZ_CHECK(!why.empty());
    }

    lumo::tools::wire::command_reply reply;
    if (lumo::tools::wire::decode_reply(bytes, reply, why)) {
        std::vector<unsigned char> again;
        lumo::tools::wire::encode_reply(reply, again);
        LUMO_FUZZ_CHECK(again.size() == size && std::equal(again.begin(), again.end(), data));
    } else {
        LUMO_FUZZ_CHECK(!why.empty());
    }
    return 0;
}
