// SPDX-License-Identifier: MIT
// The messages between a shell and a serving module: a command request
// (the parsed command with the session that gives it) and its reply. Each is
// one message of the transport; numbers are big-endian.
//
// Request (wire version 1):
//   u16 version, 1               u16 kind, 1 (request)
//   u64 tree: the fingerprint of the tree image the command was matched in
//   u16 n (1..1024), n x u16: the node numbers from the root to the
//       command's last node: first those that entered the modes the
//       session is in, then the command's own
//   u16 where in that path the command's own nodes begin (below n)
//   u16 m (at most 2048), m x (u16 low, u16 high): the VSANs the user may
//       use, as ranges within 0..4095, each above the one before
//   t16 the shell's working folder (at most 4096 bytes), against which a
//       file name of the command is read
//   the pinfo record (pinfo_wire.hpp)
// Reply:
//   u16 version, 1               u16 kind, 2 (reply)
//   u8  outcome (command_outcome) i32 status: the command's exit status
//   t32 output: what the command printed
//   t32 message: what it says about its failure, for standard error
// (t16, t32: a text after its length in 16 or 32 bits.) An unknown version
// or kind, a count or length beyond what is left, and bytes left over after
// the last field are refused.
#pragma once

#include "common/pinfo_wire.hpp"

#include <lumoboot.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace lumo::tools::wire {

inline constexpr std::uint16_t wire_version = 1;
inline constexpr std::size_t max_path_nodes = 1024;
inline constexpr std::size_t max_folder_length = 4096;

// The user's permitted VSANs as the wire carries them: runs of numbers,
// each above the one before.
struct vsan_run {
    std::uint16_t low = 0;
    std::uint16_t high = 0;
};
std::vector<vsan_run> vsan_runs(const bmask &mask);
// The 4096-bit permission mask of `runs`.
void vsan_mask(const std::vector<vsan_run> &runs, bmask &mask);

struct command_request {
    std::uint64_t tree = 0;
    std::vector<std::uint16_t> path;
    std::uint16_t command_start = 0;
    std::vector<vsan_run> vsans; // a session's are the same for every command: made once
    std::string folder;
};

// Fills `out` (cleared first) with the request for `info`. False, with
// `why`, when the request or the record has no wire form.
bool encode_request(const command_request &request, const pinfo &info, std::vector<unsigned char> &out,
                    std::string &why);

// Reads a request whole. False, with `why` (one line), when the bytes are
// not one.
bool decode_request(std::span<const unsigned char> bytes, command_request &request, decoded_pinfo &info,
                    std::string &why);

enum class command_outcome : std::uint8_t {
    served = 0,          // the command ran; status 0
    failed = 1,          // it ran and failed
    refused = 2,         // the user may not run it
    unknown_command = 3, // no code here serves it
    bad_request = 4,     // the request made no sense to the module
};

struct command_reply {
    command_outcome outcome = command_outcome::served;
    std::int32_t status = 0;
    std::string output;
    std::string message;
};

void encode_reply(const command_reply &reply, std::vector<unsigned char> &out);
bool decode_reply(std::span<const unsigned char> bytes, command_reply &reply, std::string &why);

// A fingerprint of a tree image's bytes (64-bit FNV-1a): a module refuses a
// request matched in a tree other than its own, whose node numbers mean
// other nodes.
std::uint64_t tree_fingerprint(const void *image, std::size_t size);

} // namespace lumo::tools::wire
