// SPDX-License-Identifier: MIT
// Interface-index encoding: type byte, then slot/port or a number (see ifx.h).
#include "ifx.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace {

enum class form { port, numbered };

struct kind_info {
    uint8_t type;
    std::string_view name;
    form shape;
    uint32_t min; // numbered form only
    uint32_t max;
};

constexpr std::array<kind_info, 15> kinds{{
    {IFX_TYPE_MGMT, "mgmt", form::numbered, 0, 1},
    {IFX_TYPE_FC, "fc", form::port, 0, 0},
    {IFX_TYPE_VSAN, "vsan", form::numbered, 1, 4094},
    {IFX_TYPE_PORT_CHANNEL, "port-channel", form::numbered, 1, 256},
    {IFX_TYPE_FCIP, "fcip", form::numbered, 1, 255},
    {IFX_TYPE_ISCSI, "iscsi", form::port, 0, 0},
    {IFX_TYPE_LOOPBACK, "loopback", form::numbered, 0, 1023},
    {IFX_TYPE_SUP_FC, "sup-fc", form::numbered, 0, 3},
    {IFX_TYPE_VLAN, "vlan", form::numbered, 1, 4094},
    {IFX_TYPE_ETH, "eth", form::port, 0, 0},
    {IFX_TYPE_VFC, "vfc", form::numbered, 1, 8192},
    {IFX_TYPE_SAN_PORT_CHANNEL, "san-port-channel", form::numbered, 1, 256},
    {IFX_TYPE_TUNNEL, "tunnel", form::numbered, 0, 4095},
    {IFX_TYPE_NULL, "null", form::numbered, 0, 0},
    {IFX_TYPE_VETH, "veth", form::numbered, 1, 4096},
}};

// The fields of a well-formed index.
struct decoded {
    const kind_info *kind;
    uint32_t slot;   // port form only
    uint32_t number; // the port, or the number of a numbered interface
};

enum class verdict { ok, unknown, malformed };

verdict decode(uint32_t ifindex, decoded &out)
{
    const uint32_t type = ifindex >> IFX_TYPE_SHIFT;
    const kind_info *kind = nullptr;
    for (const kind_info &k : kinds)
        if (k.type == type)
            kind = &k;
    if (!kind)
        return verdict::unknown;

    if (kind->shape == form::port) {
        const uint32_t slot = (ifindex >> IFX_SLOT_SHIFT) & IFX_SLOT_MASK;
        const uint32_t port = ifindex & IFX_PORT_MASK;
        if (slot == 0 || port == 0)
            return verdict::malformed;
        out = {kind, slot, port};
        return verdict::ok;
    }
    const uint32_t number = ifindex & IFX_NUMBER_MASK;
    if (number < kind->min || number > kind->max)
        return verdict::malformed;
    out = {kind, 0, number};
    return verdict::ok;
}

// snprintf into buf/size; false when the text was cut (or could not be made).
template <typename... Args>
bool put(char *buf, size_t size, const char *format, Args... args)
{
    const int n = std::snprintf(buf, size, format, args...);
    return n >= 0 && static_cast<size_t>(n) < size;
}

// Writes the name of the index; false for an unknown or malformed index or
// a cut text (a stable name is written in every case).
bool name_of(char *buf, size_t size, uint32_t ifindex)
{
    decoded d{};
    switch (decode(ifindex, d)) {
    case verdict::unknown:
        put(buf, size, "unknown(0x%08x)", static_cast<unsigned>(ifindex));
        return false;
    case verdict::malformed:
        put(buf, size, "invalid(0x%08x)", static_cast<unsigned>(ifindex));
        return false;
    case verdict::ok:
        break;
    }
    const int len = static_cast<int>(d.kind->name.size());
    if (d.kind->shape == form::port)
        return put(buf, size, "%.*s%u/%u", len, d.kind->name.data(), static_cast<unsigned>(d.slot),
                   static_cast<unsigned>(d.number));
    return put(buf, size, "%.*s%u", len, d.kind->name.data(), static_cast<unsigned>(d.number));
}

} // namespace

extern "C" int ifx_to_text(char *buf, uint32_t ifindex) noexcept
{
    if (!buf)
        return -1;
    return name_of(buf, IFX_TEXT_SIZE, ifindex) ? 0 : -1;
}

extern "C" int ifx_range_to_text(char *buf, size_t size, const ifx_range *range) noexcept
{
    if (!buf || size == 0)
        return -1;
    buf[0] = '\0';
    if (!range)
        return -1;

    decoded first{}, last{};
    const bool sound = decode(range->first, first) == verdict::ok &&
                       decode(range->last, last) == verdict::ok && first.kind == last.kind &&
                       first.slot == last.slot && first.number <= last.number;
    if (sound) {
        if (!name_of(buf, size, range->first))
            return -1;
        if (first.number == last.number)
            return 0;
        const size_t used = std::string_view(buf).size();
        return put(buf + used, size - used, "-%u", static_cast<unsigned>(last.number)) ? 0 : -1;
    }

    // Not a run of consecutive interfaces: both full names, so nothing is
    // hidden, and a failure result.
    name_of(buf, size, range->first);
    const size_t used = std::string_view(buf).size();
    if (size - used > 1) {
        buf[used] = '-';
        buf[used + 1] = '\0';
        name_of(buf + used + 1, size - used - 1, range->last);
    }
    return -1;
}

extern "C" int ifx_kind_of(uint32_t ifindex, uint8_t *kind) noexcept
{
    decoded d{};
    if (!kind || decode(ifindex, d) != verdict::ok)
        return -1;
    *kind = d.kind->type;
    return 0;
}
