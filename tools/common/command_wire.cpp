// SPDX-License-Identifier: MIT
// Command requests and replies on the wire.
#include "common/command_wire.hpp"

namespace lumo::tools::wire {

namespace {

enum : std::uint16_t { kind_request = 1, kind_reply = 2 };
constexpr unsigned vsan_count = 4096;
constexpr std::size_t max_vsan_ranges = vsan_count / 2;

bool vsan_permitted(const bmask &m, unsigned v) { return (m.bytes[v / 8] & (0x80u >> (v % 8))) != 0; }

void put_vsans(writer &w, const std::vector<vsan_run> &runs)
{
    w.u16(static_cast<std::uint16_t>(runs.size()));
    for (const vsan_run &r : runs) {
        w.u16(r.low);
        w.u16(r.high);
    }
}

bool get_vsans(reader &r, std::vector<vsan_run> &runs, std::string &why)
{
    const std::size_t n = r.u16();
    if (n > max_vsan_ranges || n > r.left() / 4) {
        why = "a VSAN list of " + std::to_string(n) + " ranges";
        return false;
    }
    runs.resize(n);
    int previous = -2;
    for (vsan_run &run : runs) {
        run.low = r.u16();
        run.high = r.u16();
        if (run.low > run.high || run.high >= vsan_count || static_cast<int>(run.low) <= previous + 1) {
            why = "VSAN range " + std::to_string(run.low) + "-" + std::to_string(run.high) +
                  " out of order or bounds";
            return false;
        }
        previous = run.high;
    }
    return true;
}

} // namespace

std::vector<vsan_run> vsan_runs(const bmask &m)
{
    std::vector<vsan_run> runs;
    unsigned v = 0;
    while (v < vsan_count) {
        if (v % 8 == 0 && m.bytes[v / 8] == 0) { // a byte of none, and below, of all: whole bytes at once
            v += 8;
            continue;
        }
        if (!vsan_permitted(m, v)) {
            ++v;
            continue;
        }
        const unsigned low = v;
        while (v < vsan_count && vsan_permitted(m, v))
            v += v % 8 == 0 && m.bytes[v / 8] == 0xFF ? 8 : 1;
        runs.push_back({static_cast<std::uint16_t>(low), static_cast<std::uint16_t>(v - 1)});
    }
    return runs;
}

void vsan_mask(const std::vector<vsan_run> &runs, bmask &m)
{
    m = bmask{};
    m.size = vsan_count / 8;
    for (const vsan_run &r : runs) {
        unsigned v = r.low;
        for (; v <= r.high && v % 8 != 0; ++v)
            m.bytes[v / 8] |= static_cast<unsigned char>(0x80u >> (v % 8));
        for (; v + 7 <= r.high; v += 8)
            m.bytes[v / 8] = 0xFF;
        for (; v <= r.high; ++v)
            m.bytes[v / 8] |= static_cast<unsigned char>(0x80u >> (v % 8));
    }
}

namespace {

bool get_header(reader &r, std::uint16_t kind, std::string &why)
{
    const std::uint16_t version = r.u16();
    const std::uint16_t got = r.u16();
    if (!r.ok()) {
        why = "the message ends early";
        return false;
    }
    if (version != wire_version) {
        why = "wire version " + std::to_string(version) + " is not " + std::to_string(wire_version);
        return false;
    }
    if (got != kind) {
        why = "message kind " + std::to_string(got) + " is not " + std::to_string(kind);
        return false;
    }
    return true;
}

bool finished(const reader &r, std::string &why)
{
    if (!r.ok()) {
        if (why.empty())
            why = "the message ends early";
        return false;
    }
    if (!r.at_end()) {
        why = std::to_string(r.left()) + " bytes after the end of the message";
        return false;
    }
    return true;
}

} // namespace

bool encode_request(const command_request &q, const pinfo &info, std::vector<unsigned char> &out, std::string &why)
{
    out.clear();
    why.clear();
    if (q.path.empty() || q.path.size() > max_path_nodes || q.command_start >= q.path.size()) {
        why = "a path of " + std::to_string(q.path.size()) + " nodes from " + std::to_string(q.command_start);
        return false;
    }
    if (q.folder.size() > max_folder_length) {
        why = "a working folder longer than " + std::to_string(max_folder_length) + " bytes";
        return false;
    }
    writer w(out);
    w.u16(wire_version);
    w.u16(kind_request);
    w.u64(q.tree);
    w.u16(static_cast<std::uint16_t>(q.path.size()));
    for (std::uint16_t n : q.path)
        w.u16(n);
    w.u16(q.command_start);
    put_vsans(w, q.vsans);
    w.text16(q.folder);
    return encode_pinfo(info, w, why);
}

bool decode_request(std::span<const unsigned char> bytes, command_request &q, decoded_pinfo &info, std::string &why)
{
    why.clear();
    reader r(bytes);
    if (!get_header(r, kind_request, why))
        return false;
    q.tree = r.u64();
    const std::size_t n = r.u16();
    if (r.ok() && (n == 0 || n > max_path_nodes || n > r.left() / 2)) {
        why = "a path of " + std::to_string(n) + " nodes";
        return false;
    }
    q.path.resize(n);
    for (std::uint16_t &node : q.path)
        node = r.u16();
    q.command_start = r.u16();
    if (r.ok() && q.command_start >= n) {
        why = "the command starts at " + std::to_string(q.command_start) + " of a path of " + std::to_string(n);
        return false;
    }
    if (!r.ok())
        return finished(r, why);
    if (!get_vsans(r, q.vsans, why))
        return false;
    const std::size_t folder = r.u16();
    if (r.ok() && folder > max_folder_length) {
        why = "a working folder of " + std::to_string(folder) + " bytes";
        return false;
    }
    const std::string_view f = r.view(folder);
    if (r.ok() && f.find('\0') != std::string_view::npos) {
        why = "a zero byte in the working folder";
        return false;
    }
    q.folder.assign(f);
    if (r.ok() && !decode_pinfo(r, info, why))
        return false;
    return finished(r, why);
}

void encode_reply(const command_reply &reply, std::vector<unsigned char> &out)
{
    out.clear();
    writer w(out);
    w.u16(wire_version);
    w.u16(kind_reply);
    w.u8(static_cast<std::uint8_t>(reply.outcome));
    w.i32(reply.status);
    w.text32(reply.output);
    w.text32(reply.message);
}

bool decode_reply(std::span<const unsigned char> bytes, command_reply &reply, std::string &why)
{
    why.clear();
    reader r(bytes);
    if (!get_header(r, kind_reply, why))
        return false;
    const std::uint8_t outcome = r.u8();
    if (r.ok() && outcome > static_cast<std::uint8_t>(command_outcome::bad_request)) {
        why = "unknown outcome " + std::to_string(outcome);
        return false;
    }
    reply.outcome = static_cast<command_outcome>(outcome);
    reply.status = r.i32();
    for (std::string *text : {&reply.output, &reply.message}) {
        const std::uint32_t length = r.u32();
        if (r.ok() && length > r.left()) {
            why = "a text of " + std::to_string(length) + " bytes in a message with " + std::to_string(r.left()) +
                  " left";
            return false;
        }
        text->assign(r.view(length));
    }
    return finished(r, why);
}

std::uint64_t tree_fingerprint(const void *image, std::size_t size)
{
    std::uint64_t h = 0xcbf29ce484222325ull;
    const auto *b = static_cast<const unsigned char *>(image);
    for (std::size_t i = 0; i < size; ++i) {
        h ^= b[i];
        h *= 0x100000001b3ull;
    }
    return h;
}

} // namespace lumo::tools::wire
