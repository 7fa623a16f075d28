// SPDX-License-Identifier: MIT
// The wire form of a pinfo record and its argument values.
#include "common/pinfo_wire.hpp"

#include <cstdio>
#include <cstring>
#include <string_view>

namespace lumo::tools::wire {

namespace {

std::string hex_code(std::uint32_t code)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", code);
    return text;
}

// The wire forms of the values, one for each kind of value record; every
// type code of the table has one, no other code has.
enum class value_form {
    unknown,
    none,       // nothing
    text,       // a terminated text
    uri,        // uri_info
    len_val,    // len_val
    bytes4,     // IP, FC ID
    bytes6,     // MAC
    bytes8,     // WWN, LUN
    inet,       // inet_addr
    int32,      // INT, VSAN
    uint32,     // HEX
    int_pair,   // integer_range (INT_RANGE, VSAN_RANGE)
    community,  // community
    uint_pair,  // hex_range
    int_multi,  // integer_multi_range (INT_MULTI_RANGE, VSAN_MULTI_RANGE)
    hex_multi,  // hex_multi_range
    ifindex,    // intf
    ifrange,    // intf_range
    guid,       // guid
};

value_form form_of(std::uint32_t type)
{
    switch (type) {
    case TYPE_NONE: return value_form::none;
    case TYPE_STRING: case TYPE_LINE: case TYPE_DNS_NAME: case TYPE_USERATHOST: case TYPE_INET_NAME:
        return value_form::text;
    case TYPE_URI: return value_form::uri;
    case TYPE_LEN_VAL: return value_form::len_val;
    case TYPE_IP: case TYPE_FC_ID: return value_form::bytes4;
    case TYPE_MAC: return value_form::bytes6;
    case TYPE_WWN: case TYPE_LUN: return value_form::bytes8;
    case TYPE_IPV4: case TYPE_IPV6: case TYPE_IPV4_OR_V6: return value_form::inet;
    case TYPE_INT: case TYPE_VSAN: return value_form::int32;
    case TYPE_HEX: return value_form::uint32;
    case TYPE_INT_RANGE: case TYPE_VSAN_RANGE: return value_form::int_pair;
    case TYPE_COMMUNITY: return value_form::community;
    case TYPE_HEX_RANGE: return value_form::uint_pair;
    case TYPE_INT_MULTI_RANGE: case TYPE_VSAN_MULTI_RANGE: return value_form::int_multi;
    case TYPE_HEX_MULTI_RANGE: return value_form::hex_multi;
    case TYPE_INTERFACE: return value_form::ifindex;
    case TYPE_INTERFACE_RANGE: return value_form::ifrange;
    case TYPE_GUID: return value_form::guid;
    default: return value_form::unknown;
    }
}

bool known_type(std::uint32_t type) { return form_of(type) != value_form::unknown; }

// ---- encoding -------------------------------------------------------------

// A text field of the record: up to its terminator or its end.
template <std::size_t N>
void put_field(writer &w, const char (&field)[N])
{
    w.text16(std::string_view(field, ::strnlen(field, N)));
}

// A text that must end within `size` bytes (its terminator included).
bool put_terminated(writer &w, const char *text, std::size_t size, bool wide, const char *name,
                    std::string &why)
{
    const std::size_t n = ::strnlen(text, size);
    if (n == size) {
        why = std::string(name) + ": no terminator within " + std::to_string(size) + " bytes";
        return false;
    }
    if (wide)
        w.text16(std::string_view(text, n));
    else
        w.text8(std::string_view(text, n));
    return true;
}

template <std::size_t N>
bool put_terminated(writer &w, const char (&field)[N], const char *name, std::string &why)
{
    return put_terminated(w, field, N, N > 255, name, why);
}

bool put_uri(writer &w, const uri_info &u, std::string &why)
{
    w.i32(u.type);
    if (!put_terminated(w, u.scheme, "uri scheme", why) || !put_terminated(w, u.user, "uri user", why) ||
        !put_terminated(w, u.password, "uri password", why) || !put_terminated(w, u.server, "uri server", why))
        return false;
    w.i32(u.port);
    return put_terminated(w, u.path, "uri path", why) && put_terminated(w, u.vrf, "uri vrf", why);
}

bool put_pairs_count(std::uint32_t count, std::uint32_t most, std::string &why)
{
    if (count <= most)
        return true;
    why = std::to_string(count) + " pairs are more than the wire's " + std::to_string(most);
    return false;
}

bool put_value(writer &w, std::uint32_t type, const void *value, std::string &why)
{
    switch (form_of(type)) {
    case value_form::none:
        return true;
    case value_form::text:
        return put_terminated(w, static_cast<const char *>(value), LUMO_PINFO_ASCII_CMD_SIZE, true, "text value",
                              why);
    case value_form::uri:
        return put_uri(w, *static_cast<const uri_info *>(value), why);
    case value_form::len_val: {
        const auto *lv = static_cast<const len_val *>(value);
        w.i32(lv->val);
        w.u32(lv->len);
        return put_terminated(w, lv->str, "len_val text", why);
    }
    case value_form::bytes4:
        w.bytes(value, 4);
        return true;
    case value_form::bytes6:
        w.bytes(value, 6);
        return true;
    case value_form::bytes8:
        w.bytes(value, 8);
        return true;
    case value_form::inet: {
        const auto *a = static_cast<const struct inet_addr *>(value);
        w.u32(a->family);
        w.bytes(a->addr, sizeof a->addr);
        w.i32(a->prefix_len);
        return true;
    }
    case value_form::int32:
        w.i32(*static_cast<const std::int32_t *>(value));
        return true;
    case value_form::uint32:
        w.u32(*static_cast<const std::uint32_t *>(value));
        return true;
    case value_form::int_pair: {
        const auto *r = static_cast<const integer_range *>(value);
        w.i32(r->low);
        w.i32(r->high);
        return true;
    }
    case value_form::community: {
        const auto *c = static_cast<const community *>(value);
        w.i32(c->first);
        w.i32(c->second);
        return true;
    }
    case value_form::uint_pair: {
        const auto *r = static_cast<const hex_range *>(value);
        w.u32(r->low);
        w.u32(r->high);
        return true;
    }
    case value_form::int_multi: {
        const auto *m = static_cast<const integer_multi_range *>(value);
        if (!put_pairs_count(m->count, max_multi_range_pairs, why))
            return false;
        w.u32(m->shell_word0);
        w.u32(m->count);
        // Pairs past the declared array: the count is the caller's promise.
        const integer_range *pairs = m->range;
        for (std::uint32_t i = 0; i < m->count; ++i) {
            w.i32(pairs[i].low);
            w.i32(pairs[i].high);
        }
        return true;
    }
    case value_form::hex_multi: {
        const auto *m = static_cast<const hex_multi_range *>(value);
        if (!put_pairs_count(m->count, max_multi_range_pairs, why))
            return false;
        w.u32(m->count);
        const hex_range *pairs = m->range;
        for (std::uint32_t i = 0; i < m->count; ++i) {
            w.u32(pairs[i].low);
            w.u32(pairs[i].high);
        }
        return true;
    }
    case value_form::ifindex:
        w.u32(static_cast<const intf *>(value)->ifindex);
        return true;
    case value_form::ifrange: {
        const auto *r = static_cast<const intf_range *>(value);
        if (!put_pairs_count(r->count, LUMO_INTF_RANGE_PAIRS, why))
            return false;
        w.u32(r->shell_word0);
        w.u32(r->count);
        w.u32(r->shell_word2);
        w.u32(r->shell_word3);
        for (std::uint32_t i = 0; i < r->count; ++i) {
            w.u32(r->range[i].first);
            w.u32(r->range[i].last);
        }
        return true;
    }
    case value_form::guid: {
        const auto *g = static_cast<const guid *>(value);
        w.u32(g->word);
        w.u16(g->half1);
        w.u16(g->half2);
        w.bytes(g->bytes, sizeof g->bytes);
        return true;
    }
    case value_form::unknown:
        break;
    }
    why = "unknown type code " + hex_code(type);
    return false;
}

// ---- decoding -------------------------------------------------------------

// A text of at most `most` bytes into `field` (`size` bytes, cleared first).
bool get_text(reader &r, std::size_t length, char *field, std::size_t size, std::size_t most, const char *name,
              std::string &why)
{
    if (!r.ok())
        return false;
    if (length > most) {
        why = std::string(name) + ": " + std::to_string(length) + " bytes do not fit in " + std::to_string(most);
        return false;
    }
    const std::string_view t = r.view(length);
    if (!r.ok())
        return false;
    if (t.find('\0') != std::string_view::npos) {
        why = std::string(name) + ": a zero byte in the text";
        return false;
    }
    std::memset(field, 0, size);
    std::memcpy(field, t.data(), t.size());
    return true;
}

// A record field: it may fill its field without a terminator.
template <std::size_t N>
bool get_field(reader &r, char (&field)[N], const char *name, std::string &why)
{
    return get_text(r, r.u16(), field, N, N, name, why);
}

// A terminated text: at most N - 1 bytes.
template <std::size_t N>
bool get_terminated(reader &r, char (&field)[N], const char *name, std::string &why)
{
    const std::size_t length = N > 255 ? r.u16() : r.u8();
    return get_text(r, length, field, N, N - 1, name, why);
}

bool get_uri(reader &r, uri_info &u, std::string &why)
{
    u.type = r.i32();
    if (!get_terminated(r, u.scheme, "uri scheme", why) || !get_terminated(r, u.user, "uri user", why) ||
        !get_terminated(r, u.password, "uri password", why) || !get_terminated(r, u.server, "uri server", why))
        return false;
    u.port = r.i32();
    return get_terminated(r, u.path, "uri path", why) && get_terminated(r, u.vrf, "uri vrf", why);
}

// A pair count that the rest of the message can hold.
bool get_count(reader &r, std::uint32_t &count, std::uint32_t most, std::string &why)
{
    count = r.u32();
    if (!r.ok())
        return false;
    if (count > most) {
        why = std::to_string(count) + " pairs are more than the wire's " + std::to_string(most);
        return false;
    }
    if (count > r.left() / 8) {
        r.fail();
        return false;
    }
    return true;
}

template <class Record, class Pair>
Record *pairs_room(std::uint32_t count, std::size_t pairs_offset, value_storage &small,
                   std::vector<unsigned char> &large)
{
    if (count <= LUMO_MULTI_RANGE_MAX_PAIRS)
        return reinterpret_cast<Record *>(&small);
    large.assign(pairs_offset + count * sizeof(Pair), 0);
    return reinterpret_cast<Record *>(large.data());
}

bool get_value(reader &r, std::uint32_t type, value_storage &v, std::vector<unsigned char> &large, void *&value,
               std::string &why)
{
    std::memset(&v, 0, sizeof v);
    value = &v;
    switch (form_of(type)) {
    case value_form::none:
        return true;
    case value_form::text:
        return get_terminated(r, v.text, "text value", why);
    case value_form::uri:
        return get_uri(r, v.uri, why);
    case value_form::len_val:
        v.lv.val = r.i32();
        v.lv.len = r.u32();
        return get_terminated(r, v.lv.str, "len_val text", why);
    case value_form::bytes4:
        return r.bytes(v.bytes, 4);
    case value_form::bytes6:
        return r.bytes(v.bytes, 6);
    case value_form::bytes8:
        return r.bytes(v.bytes, 8);
    case value_form::inet:
        v.inet.family = r.u32();
        r.bytes(v.inet.addr, sizeof v.inet.addr);
        v.inet.prefix_len = r.i32();
        return r.ok();
    case value_form::int32:
        v.integer = r.i32();
        return r.ok();
    case value_form::uint32:
        v.hex = r.u32();
        return r.ok();
    case value_form::int_pair:
        v.int_range.low = r.i32();
        v.int_range.high = r.i32();
        return r.ok();
    case value_form::community:
        v.comm.first = r.i32();
        v.comm.second = r.i32();
        return r.ok();
    case value_form::uint_pair:
        v.hx_range.low = r.u32();
        v.hx_range.high = r.u32();
        return r.ok();
    case value_form::int_multi: {
        const std::uint32_t word0 = r.u32();
        std::uint32_t count = 0;
        if (!get_count(r, count, max_multi_range_pairs, why))
            return false;
        auto *m = pairs_room<integer_multi_range, integer_range>(count, offsetof(integer_multi_range, range), v,
                                                                 large);
        m->shell_word0 = word0;
        m->count = count;
        integer_range *pairs = m->range;
        for (std::uint32_t i = 0; i < count; ++i) {
            pairs[i].low = r.i32();
            pairs[i].high = r.i32();
        }
        value = m;
        return r.ok();
    }
    case value_form::hex_multi: {
        std::uint32_t count = 0;
        if (!get_count(r, count, max_multi_range_pairs, why))
            return false;
        auto *m = pairs_room<hex_multi_range, hex_range>(count, offsetof(hex_multi_range, range), v, large);
        m->count = count;
        hex_range *pairs = m->range;
        for (std::uint32_t i = 0; i < count; ++i) {
            pairs[i].low = r.u32();
            pairs[i].high = r.u32();
        }
        value = m;
        return r.ok();
    }
    case value_form::ifindex:
        v.ifx.ifindex = r.u32();
        return r.ok();
    case value_form::ifrange: {
        v.ifx_range.shell_word0 = r.u32();
        std::uint32_t count = 0;
        if (!get_count(r, count, LUMO_INTF_RANGE_PAIRS, why))
            return false;
        v.ifx_range.count = count;
        v.ifx_range.shell_word2 = r.u32();
        v.ifx_range.shell_word3 = r.u32();
        for (std::uint32_t i = 0; i < count; ++i) {
            v.ifx_range.range[i].first = r.u32();
            v.ifx_range.range[i].last = r.u32();
        }
        return r.ok();
    }
    case value_form::guid:
        v.gid.word = r.u32();
        v.gid.half1 = r.u16();
        v.gid.half2 = r.u16();
        return r.bytes(v.gid.bytes, sizeof v.gid.bytes);
    case value_form::unknown:
        break;
    }
    why = "unknown type code " + hex_code(type);
    return false;
}

template <std::size_t N>
void put_words(writer &w, const std::uint32_t (&words)[N])
{
    for (std::uint32_t x : words)
        w.u32(x);
}

template <std::size_t N>
void get_words(reader &r, std::uint32_t (&words)[N])
{
    for (std::uint32_t &x : words)
        x = r.u32();
}

} // namespace

bool encode_pinfo(const pinfo &p, writer &w, std::string &why)
{
    if (p.num_args > LUMO_PINFO_MAX_ARGS) {
        why = "num_args " + std::to_string(p.num_args) + " is more than " + std::to_string(LUMO_PINFO_MAX_ARGS);
        return false;
    }
    w.u8(p.num_args);
    w.u8(p.ascii_cmd_index);
    w.bytes(p.shell_fields_0, sizeof p.shell_fields_0);
    for (std::int32_t x : {p.no_flag, p.debug_flag, p.submode_context, p.cmi_msg_type, p.shell_type,
                           p.asciigen_level, p.ascii_gen, p.hux_q})
        w.i32(x);
    w.u32(p.command_id);
    put_field(w, p.ascii_cmd);
    put_field(w, p.vty_id);
    put_field(w, p.username);
    put_field(w, p.session_id);
    w.i32(p.sup_state);
    w.i32(p.user_mode_state);
    w.i32(p.is_admin);
    put_words(w, p.shell_fields_1);
    w.i32(p.exec_filter_mode);
    put_words(w, p.shell_fields_2);
    w.i32(p.script_mode);
    put_words(w, p.shell_fields_3);
    w.i32(p.prc_mode);
    w.u32(p.info_flags);
    w.u32(p.user_perms_mask);
    put_words(w, p.shell_fields_4);
    w.u32(p.filter);
    put_words(w, p.shell_fields_5);
    w.u8(p.output_format);
    w.bytes(p.shell_fields_6, sizeof p.shell_fields_6);
    put_words(w, p.shell_fields_7);

    for (unsigned i = 0; i < p.num_args; ++i) {
        const pinfo_arg *a = p.args[i];
        w.u8(a ? 1 : 0);
        if (!a)
            continue;
        w.i32(a->token_id);
        w.u32(a->type);
        w.u64(a->intf_mask);
        w.u32(a->addr_type);
        w.u8(a->value ? 1 : 0);
        if (!known_type(a->type)) {
            why = "argument " + std::to_string(i) + ": unknown type code " + hex_code(a->type);
            return false;
        }
        if (a->value && !put_value(w, a->type, a->value, why)) {
            why = "argument " + std::to_string(i) + ": " + why;
            return false;
        }
    }
    return true;
}

bool decode_pinfo(reader &r, decoded_pinfo &out, std::string &why)
{
    why.clear();
    pinfo &p = out.info;
    std::memset(&p, 0, sizeof p);
    p.num_args = r.u8();
    if (r.ok() && p.num_args > LUMO_PINFO_MAX_ARGS) {
        why = "num_args " + std::to_string(p.num_args) + " is more than " + std::to_string(LUMO_PINFO_MAX_ARGS);
        return false;
    }
    p.ascii_cmd_index = r.u8();
    r.bytes(p.shell_fields_0, sizeof p.shell_fields_0);
    for (std::int32_t *x : {&p.no_flag, &p.debug_flag, &p.submode_context, &p.cmi_msg_type, &p.shell_type,
                            &p.asciigen_level, &p.ascii_gen, &p.hux_q})
        *x = r.i32();
    p.command_id = r.u32();
    if (!get_field(r, p.ascii_cmd, "ascii_cmd", why) || !get_field(r, p.vty_id, "vty_id", why) ||
        !get_field(r, p.username, "username", why) || !get_field(r, p.session_id, "session_id", why)) {
        if (why.empty())
            why = "the record ends early";
        return false;
    }
    p.sup_state = r.i32();
    p.user_mode_state = r.i32();
    p.is_admin = r.i32();
    get_words(r, p.shell_fields_1);
    p.exec_filter_mode = r.i32();
    get_words(r, p.shell_fields_2);
    p.script_mode = r.i32();
    get_words(r, p.shell_fields_3);
    p.prc_mode = r.i32();
    p.info_flags = r.u32();
    p.user_perms_mask = r.u32();
    get_words(r, p.shell_fields_4);
    p.filter = r.u32();
    get_words(r, p.shell_fields_5);
    p.output_format = r.u8();
    r.bytes(p.shell_fields_6, sizeof p.shell_fields_6);
    get_words(r, p.shell_fields_7);

    for (unsigned i = 0; r.ok() && i < p.num_args; ++i) {
        const std::uint8_t entry = r.u8();
        if (entry == 0) {
            p.args[i] = nullptr;
            continue;
        }
        if (entry != 1) {
            why = "argument " + std::to_string(i) + ": entry mark " + std::to_string(entry) + " is neither 0 nor 1";
            return false;
        }
        pinfo_arg &a = out.args_[i];
        a = pinfo_arg{};
        a.token_id = r.i32();
        a.type = r.u32();
        a.intf_mask = r.u64();
        a.addr_type = r.u32();
        const std::uint8_t has_value = r.u8();
        if (r.ok() && !known_type(a.type)) {
            why = "argument " + std::to_string(i) + ": unknown type code " + hex_code(a.type);
            return false;
        }
        if (r.ok() && has_value > 1) {
            why = "argument " + std::to_string(i) + ": value mark " + std::to_string(has_value) + " is neither 0 nor 1";
            return false;
        }
        if (has_value && !get_value(r, a.type, out.values_[i], out.large_[i], a.value, why)) {
            if (!why.empty())
                why = "argument " + std::to_string(i) + ": " + why;
            break;
        }
        p.args[i] = &a;
    }
    if (!r.ok() && why.empty())
        why = "the record ends early";
    return why.empty();
}

} // namespace lumo::tools::wire
