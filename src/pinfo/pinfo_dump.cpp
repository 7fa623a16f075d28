// SPDX-License-Identifier: MIT
// Debug dump of a parameter-info record and of its arguments, each value
// printed by the typed value formatters.
#include "lumoboot/format.h"
#include "lumoboot/pinfo.h"
#include "lumoboot/types.h"
#include "lumoboot/uri.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Nonzero of any kind prints as TRUE, so print_pinfo can pass a single masked flag bit without
// first reducing it to 1.
const char *boolean(int32_t value)
{
    return value ? "TRUE" : "FALSE";
}

// The first word of an integer or hex value record.
template <typename T>
T first_word(const void *value)
{
    // The bytes are copied rather than read through a cast pointer, so the value needs no
    // particular alignment for T. It must still have sizeof(T) readable bytes.
    T word;
    std::memcpy(&word, value, sizeof word);
    return word;
}

// Text fields are printed within their size, so a field that lost its
// terminator cannot lead the print into the next field's bytes or beyond.
template <size_t N>
int field_width(const char (&)[N])
{
    // N is deduced from the array type, so only a real array field is accepted and a plain pointer
    // does not compile. The result is the precision for "%.*s", which takes an int and stops at N
    // characters or at the terminator, whichever comes first; a char[32] field gives 32.
    return static_cast<int>(N);
}

// The split is inclusive: a len of 8 still prints val, and 9 is the first length that prints str.
// The pointer is dereferenced at once, so it must not be null; print_pinfo_arg has ruled that out
// before it gets here.
void print_len_val(const len_val *value)
{
    // A length of up to 8 bytes is carried as a number, a longer one as text.
    if (value->len <= 8)
        std::printf("len %d val %d\n", static_cast<int>(value->len), static_cast<int>(value->val));
    else
        std::printf("len %d str %s\n", static_cast<int>(value->len), value->str);
}

// The mask is a field of the argument record and not of the interface value, so the two interface
// cases pass it in separately after printing the value itself.
void print_interface_mask(uint64_t mask)
{
    std::printf("Interface mask: ");
    print_u_long_long(mask);
}

} // namespace

// Prints the token id, then lets the type field choose the formatter. The value is an untyped
// pointer and the type is what tells its layout, so the two must be set together: each cast below
// relies on the type matching the record that value points to.
extern "C" LUMO_API void print_pinfo_arg(const pinfo_arg *arg) noexcept
{
    // In a dump of the whole record, an empty slot therefore shows its index heading with nothing
    // after it.
    if (!arg)
        return;
    std::printf("Token id: %d ", static_cast<int>(arg->token_id));
    const void *value = arg->value;
    // This test has to come before the switch, because the cases below, apart from TYPE_NONE and
    // the default, hand the pointer on to be read. It also means that an argument of TYPE_NONE
    // without a value prints NULL and not "None :".
    if (!value) {
        std::printf("NULL");
        return;
    }
    switch (arg->type) {
    case TYPE_NONE:
        std::printf("None :");
        break;
    // Unlike the fixed-size fields of the record, this text comes with no size, so it is the
    // terminator that ends the print. The same holds for TYPE_LINE.
    case TYPE_STRING:
        std::printf("String : %s", static_cast<const char *>(value));
        break;
    case TYPE_LINE:
        std::printf("Line : %s", static_cast<const char *>(value));
        break;
    case TYPE_URI:
        std::printf("URI: ");
        lumo_uri_info_print(static_cast<const uri_info *>(value));
        break;
    case TYPE_DNS_NAME:
        std::printf("DNS name: ");
        print_dns_name(static_cast<const char *>(value));
        break;
    case TYPE_USERATHOST:
        std::printf("user@host: ");
        print_user_at_host(static_cast<const char *>(value));
        break;
    case TYPE_LEN_VAL:
        print_len_val(static_cast<const len_val *>(value));
        break;
    case TYPE_IP:
        std::printf("IP : ");
        print_ip(value);
        break;
    case TYPE_IPV4:
        std::printf("IPv4 address: ");
        print_ipv4(static_cast<const struct inet_addr *>(value));
        break;
    case TYPE_IPV6:
        std::printf("IPv6 address: ");
        print_ipv6(static_cast<const struct inet_addr *>(value));
        break;
    // This type leaves the address family open, and addr_type settles it for the value at hand.
    // Only TYPE_IPV4 selects the IPv4 formatter; whatever else addr_type holds is printed as IPv6.
    case TYPE_IPV4_OR_V6:
        std::printf("IPv4 OR v6");
        if (arg->addr_type == TYPE_IPV4) {
            std::printf("[IPv4]: ");
            print_ipv4(static_cast<const struct inet_addr *>(value));
        } else {
            std::printf("[IPv6]: ");
            print_ipv6(static_cast<const struct inet_addr *>(value));
        }
        break;
    case TYPE_INET_NAME:
        std::printf("INET name: ");
        print_inet_name(static_cast<const char *>(value));
        break;
    // The number is read as a signed 32-bit word, so the bytes of 0xffffffff are passed on as -1.
    // TYPE_HEX reads the same width unsigned.
    case TYPE_INT:
        std::printf("Integer :");
        print_integer(first_word<int32_t>(value));
        break;
    case TYPE_INT_RANGE:
        std::printf("Integer Range :");
        print_integer_range(static_cast<const integer_range *>(value));
        break;
    case TYPE_HEX:
        std::printf("Hex :");
        print_intx(first_word<uint32_t>(value));
        break;
    case TYPE_INT_MULTI_RANGE:
        std::printf("Int Multi Range: ");
        print_integer_multi_range(static_cast<const integer_multi_range *>(value));
        break;
    case TYPE_HEX_RANGE:
        std::printf("Hex Range:");
        print_hex_range(static_cast<const hex_range *>(value));
        break;
    case TYPE_HEX_MULTI_RANGE:
        std::printf("Hex Range:");
        print_hex_multi_range(static_cast<const hex_multi_range *>(value));
        break;
    // Two sources are combined here: the interface comes from the value, the mask from the
    // argument record, where populate_param_arg stores it.
    case TYPE_INTERFACE:
        std::printf("Ifindex: ");
        print_interface(static_cast<const intf *>(value));
        print_interface_mask(arg->intf_mask);
        break;
    case TYPE_INTERFACE_RANGE:
        std::printf("Ifindex Range : ");
        print_interface_range(static_cast<const intf_range *>(value));
        print_interface_mask(arg->intf_mask);
        break;
    // A raw pointer carries no length, so the call states it: a MAC address is 6 bytes long. The
    // value must have at least that many bytes behind it, and the same goes for the sizes given in
    // the other print_hex cases.
    case TYPE_MAC:
        std::printf("MAC : ");
        print_hex(value, 6);
        break;
    case TYPE_WWN:
        std::printf("WWN : ");
        print_hex(value, 8);
        break;
    case TYPE_LUN:
        std::printf("Lun : ");
        print_hex(value, 8);
        break;
    // The vsan types have no records of their own: a single one is read as a 32-bit integer, and
    // the ranges share the integer range records and formatters. A change to those formatters
    // alters both outputs.
    case TYPE_VSAN:
        std::printf("Vsan:");
        print_integer(first_word<int32_t>(value));
        break;
    case TYPE_VSAN_RANGE:
        std::printf("Vsan Range: ");
        print_integer_range(static_cast<const integer_range *>(value));
        break;
    case TYPE_VSAN_MULTI_RANGE:
        std::printf("Vsan Multi Range: ");
        print_integer_multi_range(static_cast<const integer_multi_range *>(value));
        break;
    case TYPE_GUID:
        std::printf("GUID: ");
        print_guid(static_cast<const guid *>(value));
        break;
    case TYPE_FC_ID:
        std::printf("Fcid : ");
        print_hex(value, 4);
        break;
    case TYPE_COMMUNITY:
        std::printf("Community: ");
        print_community(static_cast<const community *>(value));
        break;
    // A type code with no case here is shown as a number, and the value is left unread because its
    // layout is not known.
    default:
        std::printf("\nUnknown arg type:%d", static_cast<int>(arg->type));
        break;
    }
}

// Prints the fields of the record first and then its arguments in array order, each through
// print_pinfo_arg. The record is only read.
extern "C" LUMO_API void print_pinfo(const pinfo *info) noexcept
{
    if (!info)
        return;
    std::puts("\n==== Param info ====");
    std::printf("No flag: %s, CMI mesg type: %d, Shell_type: %d, Submode_context: %d\n",
                boolean(info->no_flag), static_cast<int>(info->cmi_msg_type),
                static_cast<int>(info->shell_type), static_cast<int>(info->submode_context));
    // The count is printed as stored, before the limit applied to the loop below. For a record
    // with a corrupt count this number is larger than that of the arguments listed, which makes
    // the corruption visible.
    std::printf("Parameter Count: %hhu, Command Id: %u, HUX Q: %d\n", info->num_args,
                static_cast<unsigned>(info->command_id), static_cast<int>(info->hux_q));
    // Each "%.*s" uses up two arguments, the width and then the text, so the two must stay paired
    // and in this order when fields are added.
    std::printf("Session id: %.*s, Username: %.*s, Debug_flag: %d, filter: %x Prc_mode: %d\n",
                field_width(info->session_id), info->session_id, field_width(info->username),
                info->username, static_cast<int>(info->debug_flag),
                static_cast<unsigned>(info->filter), static_cast<int>(info->prc_mode));
    std::printf("Sup state: %d, User mode state: %d, Is_admin: %d\n",
                static_cast<int>(info->sup_state), static_cast<int>(info->user_mode_state),
                static_cast<int>(info->is_admin));
    std::printf("Exec_filter_mode: %d, Script_mode: %d\n", static_cast<int>(info->exec_filter_mode),
                static_cast<int>(info->script_mode));
    std::printf("Vty ID: %.*s User Perms Mask:%x\n", field_width(info->vty_id), info->vty_id,
                static_cast<unsigned>(info->user_perms_mask));
    std::printf("\nAscii Gen: %s\n", boolean(info->ascii_gen));
    if (info->ascii_gen) {
        std::printf(", Ascii cmd index: %hhu, Asciigen level: %d\nAscii Cmd: %.*s\n",
                    info->ascii_cmd_index, static_cast<int>(info->asciigen_level),
                    field_width(info->ascii_cmd), info->ascii_cmd);
        // The mask isolates one flag bit, whose value need not be 1; boolean turns it into TRUE or
        // FALSE, while the whole flag word follows in hex.
        std::printf("Per vsan Ascii Gen : %s Info flags: 0x%x\n",
                    boolean(static_cast<int32_t>(info->info_flags & LUMO_PINFO_INFO_PER_VSAN)),
                    static_cast<unsigned>(info->info_flags));
    }
    // This line does not depend on ascii_gen, so with that flag set the command and the flag word
    // appear a second time.
    std::printf("Ascii command: %.*s Info flags: 0x%x\n", field_width(info->ascii_cmd),
                info->ascii_cmd, static_cast<unsigned>(info->info_flags));

    // A count beyond the array's room would lead the dump past it.
    const int count = std::min<int>(info->num_args, LUMO_PINFO_MAX_ARGS);
    // The index shown counts from 0, while pinfo_set_arg and pinfo_delete_arg count from 1: the
    // argument printed as [0] is their n = 1.
    for (int i = 0; i < count; ++i) {
        std::printf("\nParam Arg [%d]. ", i);
        print_pinfo_arg(info->args[i]);
    }
    std::printf("\n");
    // Output to a file or pipe is usually block-buffered, so without the flush the dump could be
    // lost if the process then ended abnormally.
    std::fflush(stdout);
}
