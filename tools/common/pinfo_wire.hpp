// SPDX-License-Identifier: MIT
// The wire form of a pinfo record with all its arguments: how a parsed
// command crosses the message transport from the shell to the module that
// serves it. Every number is big-endian, whatever the host's order; texts
// are a length and their bytes, without a terminator or a zero byte.
//
// Record (wire version 1):
//   u8  num_args (0..64)          u8  ascii_cmd_index      2 bytes shell_fields_0
//   i32 no_flag, debug_flag, submode_context, cmi_msg_type, shell_type,
//       asciigen_level, ascii_gen, hux_q
//   u32 command_id
//   t16 ascii_cmd (at most 528 bytes), vty_id (200), username (32), session_id (32)
//   i32 sup_state, user_mode_state, is_admin
//   u32 x4 shell_fields_1         i32 exec_filter_mode     u32 x2 shell_fields_2
//   i32 script_mode               u32 x2 shell_fields_3    i32 prc_mode
//   u32 info_flags, user_perms_mask                        u32 x2 shell_fields_4
//   u32 filter                    u32 x2 shell_fields_5
//   u8  output_format             3 bytes shell_fields_6   u32 x4 shell_fields_7
//   then num_args entries, each:
//     u8  1 for an argument, 0 for an empty entry (a null args pointer)
//     i32 token_id  u32 type  u64 intf_mask  u32 addr_type
//     u8  1 when a value follows, 0 for a null value pointer
//     the value, by type code:
//       NONE                                    nothing
//       STRING, LINE, DNS_NAME, USERATHOST,     t16 text, at most 527 bytes
//         INET_NAME
//       URI        i32 type, t8 scheme (<32), t8 user (<32), t8 password (<32),
//                  t8 server (<128), i32 port, t16 path (<256), t8 vrf (<32)
//       LEN_VAL    i32 val, u32 len, t16 str (<256)
//       IP         4 bytes                      FC_ID      4 bytes
//       MAC        6 bytes                      WWN, LUN   8 bytes
//       IPV4, IPV6, IPV4_OR_V6                  u32 family, 16 bytes, i32 prefix_len
//       INT, VSAN  i32                          HEX        u32
//       INT_RANGE, VSAN_RANGE, COMMUNITY        i32 i32
//       HEX_RANGE  u32 u32
//       INT_MULTI_RANGE, VSAN_MULTI_RANGE       u32 shell_word0, u32 count
//                                               (at most 4096), count x (i32 i32)
//       HEX_MULTI_RANGE                         u32 count (at most 4096), count x (u32 u32)
//       INTERFACE  u32 ifindex
//       INTERFACE_RANGE                         u32 shell_word0, u32 count (at most
//                                               65), u32 shell_word2, u32 shell_word3,
//                                               count x (u32 u32)
//       GUID       u32 word, u16 half1, u16 half2, 8 bytes
// (t8, t16: a text after its length in 8 or 16 bits.) A type code not in
// this list is refused, on both sides. Decoding gives back the record that
// was encoded, field for field: the texts within their fields, the unused
// pairs of an interface range and the unused bytes of every field zero.
#pragma once

#include "common/wire_io.hpp"

#include <lumoboot.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lumo::tools::wire {

// The most pairs of a multi-range value on the wire: more than VSANs or
// VLANs can make.
inline constexpr std::uint32_t max_multi_range_pairs = 4096;

// Room for every value record a type code may lead to.
union value_storage {
    std::int32_t integer;
    std::uint32_t hex;
    integer_range int_range;
    hex_range hx_range;
    integer_multi_range int_multi;
    hex_multi_range hex_multi;
    community comm;
    struct inet_addr inet;
    unsigned char bytes[8];
    guid gid;
    intf ifx;
    intf_range ifx_range;
    uri_info uri;
    len_val lv;
    char text[LUMO_PINFO_ASCII_CMD_SIZE];
};

// A decoded record and the storage its argument pointers lead into. Reused
// for one request after another, it allocates only for a multi-range value
// of more pairs than its record declares.
class decoded_pinfo {
public:
    decoded_pinfo() = default;
    decoded_pinfo(const decoded_pinfo &) = delete;
    decoded_pinfo &operator=(const decoded_pinfo &) = delete;

    pinfo info{};

private:
    friend bool decode_pinfo(reader &, decoded_pinfo &, std::string &);
    std::array<pinfo_arg, LUMO_PINFO_MAX_ARGS> args_{};
    std::array<value_storage, LUMO_PINFO_MAX_ARGS> values_{};
    std::array<std::vector<unsigned char>, LUMO_PINFO_MAX_ARGS> large_{}; // oversized multi-ranges
};

// Appends the wire form of `info`. False, with `why`, for a record that has
// no wire form: more than 64 arguments, an unknown type code, a text value
// without its terminator, more pairs than the wire carries.
bool encode_pinfo(const pinfo &info, writer &out, std::string &why);

// Reads one record into `out`. False, with `why` (one line), when the bytes
// are not a record: too few, a length or count beyond its field or beyond
// what is left, a zero byte in a text, an unknown type code.
bool decode_pinfo(reader &in, decoded_pinfo &out, std::string &why);

} // namespace lumo::tools::wire
