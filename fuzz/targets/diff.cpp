// SPDX-License-Identifier: MIT
// Configuration diff: the three entry points on two random texts, against
// the plain quadratic algorithm the tests compare with
// (tests/support/config_diff_reference.hpp).
//
// Input: byte 0 holds flags, then the old text and the new text, split at
// the first zero byte after the flags (the new text ends at the next zero
// byte or at the end), so both are terminated texts without an inner zero.
//   0x01  null old text, 0x02  null new text (each counts as empty)
//   0x04  the new text is the old text's own buffer
// store_lumo_diff writes into a heap block of exactly the room its header
// promises (99 bytes for every line of both texts, plus one) and a few guard
// bytes after it: AddressSanitizer catches a write past the block, and the
// target that anything after the stored text's terminator was touched.
#include "fuzz_support.hpp"
#include "support/config_diff_reference.hpp"

#include <lumoboot.h>

#include <cstring>
#include <memory>
#include <string>

using lumo::fuzz::input;
namespace ref = lumo::test::reference;

namespace {

constexpr char guard_byte = '\x7f';
constexpr std::size_t guard_bytes = 16;


std::size_t lines_of(const char *text)
{
    std::size_t n = 0;
    for (const char *p = text ? text : ""; (p = std::strchr(p, '\n')); ++p)
        ++n;
    return n;
}

void check_store(const char *old_text, const char *new_text, bool same)
{
    const std::size_t room = 99 * (lines_of(old_text) + lines_of(new_text)) + 1;
    const std::size_t size = room + guard_bytes;
    const std::unique_ptr<char[]> out(new char[size]);
    std::memset(out.get(), guard_byte, size);
    store_lumo_diff(old_text, new_text, out.get());

    const void *end = std::memchr(out.get(), '\0', size);
    if (same) {
        // Nothing at all is written, not even a terminator.
        LUMO_FUZZ_CHECK(end == nullptr);
        for (std::size_t i = 0; i < size; ++i)
            LUMO_FUZZ_CHECK(out[i] == guard_byte);
        return;
    }
    LUMO_FUZZ_CHECK(end != nullptr);
    const std::size_t len = static_cast<std::size_t>(static_cast<const char *>(end) - out.get());
    LUMO_FUZZ_CHECK(len < room);
    for (std::size_t i = len + 1; i < size; ++i)
        LUMO_FUZZ_CHECK(out[i] == guard_byte);

    const std::string stored(out.get(), len);
    LUMO_FUZZ_CHECK(stored == ref::diff_stored(old_text, new_text));
    // Every line: a newline, twelve spaces, a mark, at most 85 characters.
    for (std::size_t at = 0; at < stored.size();) {
        LUMO_FUZZ_CHECK(stored.compare(at, 13, "\n            ") == 0);
        const char mark = stored[at + 13];
        LUMO_FUZZ_CHECK(mark == ' ' || mark == '-' || mark == '+');
        std::size_t next = stored.find('\n', at + 14);
        if (next == std::string::npos)
            next = stored.size();
        LUMO_FUZZ_CHECK(next - at <= 99);
        at = next;
    }
}

void check_print(const char *old_text, const char *new_text, bool same)
{
    std::string printed;
    if (!lumo::fuzz::captured_stdout().printed(printed, [&] { lumo_diff(old_text, new_text); }))
        return;
    LUMO_FUZZ_CHECK(printed.empty() == same);
    LUMO_FUZZ_CHECK(printed == ref::diff_printed(old_text, new_text));
}

} // namespace

// Standard output is captured: what a function printed is checked.
const lumo::fuzz::standard_output lumo::fuzz::target_output = lumo::fuzz::standard_output::captured;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    input in(data, size);
    const std::uint8_t flags = in.u8();
    const std::string old_buffer = in.text();
    const std::string new_buffer = in.text();
    const char *old_text = (flags & 0x01) ? nullptr : old_buffer.c_str();
    const char *new_text = (flags & 0x04) ? old_text : (flags & 0x02) ? nullptr : new_buffer.c_str();

    const int same = lumo_is_diff_same(old_text, new_text);
    LUMO_FUZZ_CHECK(same == 0 || same == 1);
    LUMO_FUZZ_CHECK(same == ref::diff_same(old_text, new_text));
    // Pairing is one to one, so sameness does not depend on the order.
    LUMO_FUZZ_CHECK(same == lumo_is_diff_same(new_text, old_text));
    LUMO_FUZZ_CHECK(lumo_is_diff_same(old_text, old_text) == 1);

    check_store(old_text, new_text, same);
    check_print(old_text, new_text, same);
    return 0;
}
